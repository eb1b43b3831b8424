// A member of the seam as it must not be written, for the check that finds such a one.
// Neither the comment's throw nor the string's count: only the statement below does.
#include <stdexcept>

const char* const kWord = "throw";

int Refuse(int code) {
  /* throw */
  if (code != 0) throw std::runtime_error(kWord);
  return code;
}
