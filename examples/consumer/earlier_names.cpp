// A source written against earlier headers: it includes converting/text.h alone, as
// such a source always did, and calls the names those headers gave. It builds (with a
// warning that names the function to move to) and answers as they did.

#include "converting/text.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

bool EarlierNamesAnswerAsBefore() {
  return quorvel::TextStartsWithIgnoreCase(u"Hello", u"HE") &&
         quorvel::TextEndsWithIgnoreCase(u"Hello", u"LO") &&
         !quorvel::TextStartsWithIgnoreCase(u"Hello", u"LO");
}
