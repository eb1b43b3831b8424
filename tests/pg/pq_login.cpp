// Test helper: logs in to a PostgreSQL server through the Windows build of libpq, as
// psql would, and prints the role it is logged in as. The password is never given
// here: libpq looks for it itself, in the file PGPASSFILE names or else in
// postgresql\pgpass.conf under the roaming application-data folder it asks the shell
// for, so the run shows what the client makes of the file on a user's machine.
//
//   pq_login HOST PORT USER DBNAME
//
// libpq.dll (with the DLLs it loads) is taken from the folder PQ_LOGIN_LIBPQ_DIR
// names, or else from the folder of this program. Prints the user and ends with 0
// when logged in; prints the client's error message on standard error and ends with 1
// when the client refused; ends with 2 when it could not ask the client at all.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct PGconn;
struct PGresult;
constexpr int kConnectionOk = 0;  // CONNECTION_OK
constexpr int kTuplesOk = 2;      // PGRES_TUPLES_OK

// A conninfo value in quotes, with the two characters that libpq escapes there.
std::string Quoted(const char* value) {
  std::string quoted = "'";
  for (const char* c = value; *c; ++c) {
    if (*c == '\\' || *c == '\'') quoted.push_back('\\');
    quoted.push_back(*c);
  }
  return quoted + "'";
}

std::wstring LibpqFolder() {
  wchar_t folder[32768];
  DWORD length = GetEnvironmentVariableW(L"PQ_LOGIN_LIBPQ_DIR", folder, 32768);
  if (length > 0 && length < 32768) return folder;
  length = GetModuleFileNameW(nullptr, folder, 32768);
  std::wstring own(folder, length);
  return own.substr(0, own.find_last_of(L"\\/"));
}

template <typename Function>
bool Bind(HMODULE library, const char* name, Function*& function) {
  function = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (!function) std::fprintf(stderr, "pq_login: libpq.dll has no %s\n", name);
  return function != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: pq_login HOST PORT USER DBNAME\n");
    return 2;
  }
  const std::wstring folder = LibpqFolder();
  // The DLLs that libpq.dll loads in turn lie beside it, not beside this program.
  SetDllDirectoryW(folder.c_str());
  HMODULE libpq = LoadLibraryW((folder + L"\\libpq.dll").c_str());
  if (!libpq) {
    std::fprintf(stderr, "pq_login: libpq.dll not loaded from %ls (error %lu)\n", folder.c_str(),
                 GetLastError());
    return 2;
  }
  PGconn* (*connectdb)(const char*);
  int (*status)(const PGconn*);
  char* (*error_message)(const PGconn*);
  PGresult* (*exec)(PGconn*, const char*);
  char* (*get_value)(const PGresult*, int, int);
  int (*result_status)(const PGresult*);
  void (*clear)(PGresult*);
  void (*finish)(PGconn*);
  if (!Bind(libpq, "PQconnectdb", connectdb) || !Bind(libpq, "PQstatus", status) ||
      !Bind(libpq, "PQerrorMessage", error_message) || !Bind(libpq, "PQexec", exec) ||
      !Bind(libpq, "PQgetvalue", get_value) || !Bind(libpq, "PQresultStatus", result_status) ||
      !Bind(libpq, "PQclear", clear) || !Bind(libpq, "PQfinish", finish)) {
    return 2;
  }

  const std::string conninfo = "host=" + Quoted(argv[1]) + " port=" + Quoted(argv[2]) +
                               " user=" + Quoted(argv[3]) + " dbname=" + Quoted(argv[4]) +
                               " connect_timeout=10";
  PGconn* connection = connectdb(conninfo.c_str());
  int outcome = 1;
  if (connection && status(connection) == kConnectionOk) {
    PGresult* result = exec(connection, "SELECT current_user");
    if (result && result_status(result) == kTuplesOk) {
      std::printf("%s\n", get_value(result, 0, 0));
      outcome = 0;
    }
    clear(result);
  }
  if (outcome != 0) {
    const std::string message = connection ? error_message(connection) : "pq_login: out of memory";
    std::fprintf(stderr, "%s%s", message.c_str(), message.ends_with('\n') ? "" : "\n");
  }
  finish(connection);
  return outcome;
}
