// Reading GNU gettext MO catalogues: both byte orders, plural entries, the header's
// charset, and damaged files, which must give an empty catalogue and never a crash.

#include "platform/message_catalogue.h"

#include "catalogue_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::platform {
namespace {

using testing::Catalogue;
using testing::Entries;

const Entries kEnglish = {
    {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"},
    {"Adesso| Now for GetPrettyAge", "Now| translated"},
    {"Il file \"%s\" non esiste.", "The file \"%s\" does not exist."},
    {std::string("giorno\0giorni", 13), std::string("day\0days", 8)},
    {"non \xC3\xA8 vuota", "is not empty \xE2\x9C\x93"},
    {"untranslated", ""},
};

TEST(MessageCatalogue, FindsTranslationsInBothByteOrders) {
  for (const bool big_endian : {false, true}) {
    const MessageCatalogue catalogue = MessageCatalogue::Parse(Catalogue(kEnglish, big_endian));
    EXPECT_EQ(catalogue.Find(u"Adesso| Now for GetPrettyAge"), u"Now| translated") << big_endian;
    EXPECT_EQ(catalogue.Find(u"Il file \"%s\" non esiste."), u"The file \"%s\" does not exist.");
    EXPECT_EQ(catalogue.Find(u"non \u00E8 vuota"), u"is not empty \u2713");
    EXPECT_EQ(catalogue.Find(u"giorno"), u"day");
    EXPECT_EQ(catalogue.Find(u"untranslated"), std::nullopt);
    EXPECT_EQ(catalogue.Find(u"not in the catalogue"), std::nullopt);
    EXPECT_EQ(catalogue.Find(u""), std::nullopt);
  }
}

TEST(MessageCatalogue, AnythingButAWholeUtf8CatalogueIsEmpty) {
  const std::string good = Catalogue(kEnglish);
  ASSERT_EQ(MessageCatalogue::Parse(good).size(), 4u);
  // Cut anywhere, the file loses its tables or the NUL after a string.
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_EQ(MessageCatalogue::Parse(good.substr(0, length)).size(), 0u) << length;
  }
  auto with_word = [&good](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return bytes;
  };
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"magic", with_word(0, 0x12345678u)},
      {"major revision 2", with_word(4, 0x00020000u)},
      {"count beyond the file", with_word(8, 0xFFFFFFFFu)},
      {"table beyond the file", with_word(12, 0xFFFFFFF0u)},
      {"string beyond the file", with_word(28 + 4, 0xFFFFFFFEu)},
      {"length past the NUL", with_word(28, 1000)},
      {"charset of another code page",
       Catalogue({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"a", "b"}})},
      {"invalid UTF-8", Catalogue({{"a", "\xC3("}})},
      {"overlong UTF-8", Catalogue({{"a", "\xC0\xAF"}})},
      {"a surrogate in UTF-8", Catalogue({{"a", "\xED\xA0\x80"}})},
  };
  for (const auto& [label, bytes] : damaged) {
    EXPECT_EQ(MessageCatalogue::Parse(bytes).size(), 0u) << label;
  }
  EXPECT_EQ(MessageCatalogue::Parse(Catalogue({{"a", "\xF0\x9F\x98\x80"}})).Find(u"a"), u"\U0001F600");
  EXPECT_EQ(MessageCatalogue::Parse(Catalogue({{"a", "b"}})).Find(u"a"), u"b") << "no header: UTF-8";
}

TEST(MessageCatalogue, LanguagesOfALocaleName) {
  const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> cases = {
      {u"en-US", {u"en_US", u"en"}},
      {u"en_US.UTF-8", {u"en_US", u"en"}},
      {u"de_DE@euro", {u"de_DE", u"de"}},
      {u"it", {u"it"}},
      {u"C", {}},
      {u"C.UTF-8", {}},
      {u"POSIX", {}},
      {u"", {}},
      {u"_US", {u"_US"}},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(CatalogueLanguages(name), expected) << std::string(name.begin(), name.end());
  }
}

}  // namespace
}  // namespace quorvel::platform
