// Peak memory of a lookup over a large configuration file. Each case writes a
// "FyxConfigurazione.ini" into a temporary folder, looks the server directory up
// through the library with fakes of the system whose disk reads the real file, and
// reports the peak of the heap during the lookup (every allocation counted here, so the
// figure is the program's own whatever the C library keeps) and the peak resident set
// (VmHWM, reset before each case). A lookup holds the file's bytes once and the lines of the section
// one at a time, so its peak must stay below twice the file's size plus a constant.
//
//   quorvel_config_memory            the cases at full size (60 MB, 50 MB of CR)
//   quorvel_config_memory 0.1        every case at a tenth of that
//
// Exits 1 when a case gives the wrong directory or passes the bound.

#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>

#include "base/install_dirs.h"
#include "fake_console.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "installed.h"
#include "memory_disk.h"

namespace {

// --- The heap, counted ---------------------------------------------------------
// Each block carries its size in front of it, so that a delete without a size still
// knows how much it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  live_bytes += size;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  live_bytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace {

namespace fs = std::filesystem;
using quorvel::platform::attribute::kDirectory;
using quorvel::platform::attribute::kNormal;
const quorvel::platform::SystemError kNoSuchFile{2, u"The system cannot find the file specified."};

// The console without its record of trace lines, which the heap would count.
class QuietConsole : public quorvel::testing::FakeConsole {
 public:
  void DebugOutput(std::u16string_view) override {}
};

// The disk in memory with a real disk under the queries of a lookup: the paths it asks
// for are Windows paths made of a temporary folder of this system and "\" names.
class FileReadingDisk : public quorvel::testing::MemoryDisk {
 public:
  quorvel::platform::Result<std::uint32_t> FileAttributes(std::u16string_view path) override {
    std::error_code error;
    const fs::file_status status = fs::status(Native(path), error);
    if (error || !fs::exists(status)) return kNoSuchFile;
    return fs::is_directory(status) ? kDirectory : kNormal;
  }
  quorvel::platform::Status CanOpen(std::u16string_view path, std::uint32_t, std::uint32_t) override {
    if (!std::ifstream(Native(path)).is_open()) return kNoSuchFile;
    return {};
  }
  quorvel::platform::Result<std::string> ReadFileContent(std::u16string_view path) override {
    // Sized once from the file, as the Win32 reader does.
    std::ifstream file(Native(path), std::ios::binary);
    if (!file) return kNoSuchFile;
    file.seekg(0, std::ios::end);
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

 private:
  static std::string Native(std::u16string_view path) {
    std::string out;
    for (const char16_t unit : path) out += unit == u'\\' ? '/' : static_cast<char>(unit);
    return out;
  }
};

// VmHWM and VmRSS of this process in bytes; 0 where the system does not tell.
std::size_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoull(line.substr(prefix.size())) * 1024;
  }
  return 0;
}

// Starts the resident peak again from what is resident now.
bool ResetResidentPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

enum class Layout { kOtherSections, kOneSection, kCarriageReturns };
enum class Encoding { kAnsi, kUtf8WithoutMark, kUtf16Le };

struct Case {
  const char* name;
  Layout layout;
  Encoding encoding;
  double megabytes;  // of the file at full size
};

// Writes the file a piece at a time, so that writing it costs this process nothing.
class FileWriter {
 public:
  FileWriter(const fs::path& path, Encoding encoding) : file_(path, std::ios::binary), encoding_(encoding) {
    if (encoding_ == Encoding::kUtf16Le) file_.write("\xFF\xFE", 2);
  }
  // `text` is ASCII but for letters of Latin-1 written as UTF-8.
  void Write(const std::string& text) {
    if (encoding_ == Encoding::kUtf8WithoutMark) {
      buffer_ += text;
    } else {
      for (std::size_t at = 0; at < text.size(); ++at) {
        unsigned unit = static_cast<unsigned char>(text[at]);
        if (unit == 0xC3) unit = 0xC0 | (static_cast<unsigned char>(text[++at]) & 0x3F);
        buffer_ += static_cast<char>(unit & 0xFF);
        if (encoding_ == Encoding::kUtf16Le) buffer_ += static_cast<char>(unit >> 8);
      }
    }
    if (buffer_.size() > (1u << 16)) Flush();
  }
  ~FileWriter() { Flush(); }

 private:
  void Flush() {
    file_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
  std::ofstream file_;
  Encoding encoding_;
  std::string buffer_;
};

// About `bytes` of configuration; the plain entry of the server directory comes last.
void WriteConfiguration(const fs::path& path, const Case& c, std::size_t bytes) {
  FileWriter writer(path, c.encoding);
  const std::size_t unit = c.encoding == Encoding::kUtf16Le ? 2 : 1;
  std::size_t written = 0;
  if (c.layout == Layout::kCarriageReturns) {
    const std::string returns(4096, '\r');
    for (; written < bytes; written += returns.size() * unit) writer.Write(returns);
  } else {
    if (c.layout == Layout::kOneSection) writer.Write("[belmoro_connect]\r\n");
    char line[128];
    for (long entry = 0; written < bytes; ++entry) {
      if (c.layout == Layout::kOtherSections && entry % 1000 == 0) {
        std::snprintf(line, sizeof line, "[sezione_%ld]\r\n", entry / 1000);
        writer.Write(line);
      }
      // 60 bytes a line in the byte encodings; one letter outside ASCII keeps a UTF-8
      // file from being plain ASCII.
      const int length =
          std::snprintf(line, sizeof line, "Voce%07ld=C:\\Programmi\\Societ\xC3\xA0\\Archivio\\%07ld.dat\r\n",
                        entry, entry);
      writer.Write(line);
      written += static_cast<std::size_t>(length - (c.encoding == Encoding::kAnsi ? 1 : 0)) * unit;
    }
  }
  if (c.layout != Layout::kOneSection) writer.Write("\r\n[belmoro_connect]\r\n");
  writer.Write("FYXLauncher_ServerDir=D:\\App\\Server\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  if (!(scale > 0)) {
    std::fprintf(stderr, "usage: %s [scale]\n", argv[0]);
    return 2;
  }
  const fs::path folder = fs::temp_directory_path() / ("quorvel-config-memory-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string folder_text = folder.string();
  const std::u16string windows_folder(folder_text.begin(), folder_text.end());

  quorvel::testing::Installed<FileReadingDisk> disk;
  quorvel::testing::Installed<QuietConsole> console;
  quorvel::testing::Installed<quorvel::testing::FakeEnvironment> environment;
  quorvel::testing::Installed<quorvel::testing::FakeLocale> locale;

  const Case cases[] = {
      {"1M entries, other sections", Layout::kOtherSections, Encoding::kAnsi, 60},
      {"1M entries, all in the section, UTF-8", Layout::kOneSection, Encoding::kUtf8WithoutMark, 60},
      {"500k entries, other sections, UTF-16", Layout::kOtherSections, Encoding::kUtf16Le, 60},
      {"CR bytes only", Layout::kCarriageReturns, Encoding::kAnsi, 50},
  };
  std::printf("%-40s %9s %11s %7s %11s %7s %8s  %s\n", "case", "file MB", "peak heap", "x file", "peak RSS",
              "x file", "seconds", "within 2x + 1 MB");
  bool all_good = true;
  for (const Case& c : cases) {
    const fs::path file = folder / "FyxConfigurazione.ini";
    WriteConfiguration(file, c, static_cast<std::size_t>(c.megabytes * scale * 1e6));
    const double size = static_cast<double>(fs::file_size(file));

    quorvel::ResetLauncherDirCache();
    const std::size_t heap_before = live_bytes;
    peak_bytes = live_bytes;
    const bool resident = ResetResidentPeak();
    const std::size_t rss_before = StatusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const std::u16string result = quorvel::GetServerDir(windows_folder, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double heap = static_cast<double>(peak_bytes - heap_before);
    const double rss = resident ? static_cast<double>(StatusBytes("VmHWM") - rss_before) : 0;

    const bool right = result == u"D:\\App\\Server\\";
    const bool within = heap < 2 * size + 1e6;
    all_good = all_good && right && within;
    std::printf("%-40s %9.1f %8.1f MB %7.2f %8.1f MB %7.2f %8.2f  %s%s\n", c.name, size / 1e6, heap / 1e6,
                heap / size, rss / 1e6, rss / size, seconds, within ? "yes" : "NO",
                right ? "" : " (wrong directory)");
    std::fflush(stdout);
    fs::remove(file);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return all_good ? 0 : 1;
}
