// Reading GNU gettext MO catalogues: both byte orders, plural entries, the header's
// charset, and damaged files, which must give an empty catalogue and never a crash.

#include "platform/message_catalogue.h"

#include "catalogue_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::platform {
namespace {

using testing::Catalogue;
using testing::Entries;

// Originals stand in ascending byte order, capitals before small letters, as the reader demands of
// the table. The two plural strings carry their lengths, 6 + 1 + 6 = 13 and 3 + 1 + 4 = 8, because
// a plain literal would end at its first NUL.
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
    // Bytes C3 A8 in the file match the single UTF-16 unit U+00E8 in the lookup, and E2 9C 93
    // comes back as U+2713.
    EXPECT_EQ(catalogue.Find(u"non \u00E8 vuota"), u"is not empty \u2713");
    // A plural entry is looked up by its singular alone and answers with the first form; "days" is
    // not part of the result.
    EXPECT_EQ(catalogue.Find(u"giorno"), u"day");
    // An empty translation counts as none, so the lookup gives nullopt and not an empty text.
    EXPECT_EQ(catalogue.Find(u"untranslated"), std::nullopt);
    EXPECT_EQ(catalogue.Find(u"not in the catalogue"), std::nullopt);
    // The header is stored under the empty original, but it is no message and must not be handed
    // out as one.
    EXPECT_EQ(catalogue.Find(u""), std::nullopt);
  }
}

TEST(MessageCatalogue, AnythingButAWholeSortedUtf8CatalogueIsEmpty) {
  const std::string good = Catalogue(kEnglish);
  // Four of the six entries count: the header and the untranslated one are left out. A translated
  // entry added to kEnglish changes this number and the 4s in the table below.
  ASSERT_EQ(MessageCatalogue::Parse(good).size(), 4u);
  // Cut anywhere, the file loses its tables or the NUL after a string.
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_EQ(MessageCatalogue::Parse(good.substr(0, length)).size(), 0u) << length;
  }
  // Writes the value lowest byte first, matching the byte order of `good`: 0x00020000 at 4 becomes
  // 00 00 02 00. The bytes are taken by value, so each case damages its own copy.
  auto put_word = [](std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return bytes;
  };
  auto with_word = [&](std::size_t at, std::uint32_t value) { return put_word(good, at, value); };
  // The tables as Catalogue lays them out: originals at 28, translations right after,
  // 8 bytes an entry.
  constexpr std::size_t kOriginals = 28;
  // With six entries this is 28 + 8 * 6 = 76.
  const auto translations = static_cast<std::uint32_t>(kOriginals + 8 * kEnglish.size());
  std::string swapped = good;
  // Exchanges the length and offset pairs of entries 1 and 2, bytes 36 to 43 with 44 to 51. The
  // strings stay in place, so every bound still holds and only the order is broken.
  std::swap_ranges(swapped.begin() + kOriginals + 8, swapped.begin() + kOriginals + 16,
                   swapped.begin() + kOriginals + 16);
  // The translation table again at the very end of the file, the header pointing there.
  const std::string table_last = put_word(good, 16, static_cast<std::uint32_t>(good.size())) +
                                 good.substr(translations, 8 * kEnglish.size());

  // Header words sit at 0 magic, 4 revision, 8 count, 12 originals and 16 translations. The huge
  // values also catch sums held in 32 bits: 0xFFFFFFF0 + 48 would wrap to 32, which lies inside
  // the file.
  const struct {
    const char* label;
    std::string bytes;
    std::size_t entries;
  } cases[] = {
      {"magic", with_word(0, 0x12345678u), 0},
      {"major revision 2", with_word(4, 0x00020000u), 0},
      {"major revision 1", with_word(4, 0x00010000u), 4},
      {"count beyond the file", with_word(8, 0xFFFFFFFFu), 0},
      {"table beyond the file", with_word(12, 0xFFFFFFF0u), 0},
      {"string beyond the file", with_word(kOriginals + 4, 0xFFFFFFFEu), 0},
      {"length past the NUL", with_word(kOriginals, 1000), 0},
      {"translation table ending at the last byte", table_last, 4},
      // Each identifier would answer the other's translation.
      {"two originals swapped", swapped, 0},
      // Every identifier would answer its predecessor's translation, the first one the
      // header; the last original would be the header's text.
      {"original table one entry late", with_word(12, kOriginals + 8), 0},
      {"an original twice", Catalogue({{"a", "b"}, {"a", "c"}}), 0},
      {"originals sorted as unsigned bytes", Catalogue({{"z", "1"}, {"\xC3\xA8", "2"}}), 2},
      {"a NUL in a single translation", Catalogue({{"a", std::string("b\0c", 3)}}), 0},
      {"charset of another code page",
       Catalogue({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"a", "b"}}), 0},
      {"invalid UTF-8", Catalogue({{"a", "\xC3("}}), 0},
      {"overlong UTF-8", Catalogue({{"a", "\xC0\xAF"}}), 0},
      {"overlong UTF-8 of three bytes", Catalogue({{"a", "\xE0\x80\xAF"}}), 0},
      {"the last overlong form of three bytes", Catalogue({{"a", "\xE0\x9F\xBF"}}), 0},
      {"the first character of three bytes", Catalogue({{"a", "\xE0\xA0\x80"}}), 1},
      {"a surrogate in UTF-8", Catalogue({{"a", "\xED\xA0\x80"}}), 0},
      {"the last surrogate in UTF-8", Catalogue({{"a", "\xED\xBF\xBF"}}), 0},
      {"above U+10FFFF", Catalogue({{"a", "\xF4\x90\x80\x80"}}), 0},
      {"overlong UTF-8 of four bytes", Catalogue({{"a", "\xF0\x8F\xBF\xBF"}}), 0},
      {"the last trail byte not one", Catalogue({{"a", "\xE2\x82\x41"}}), 0},
      {"the last of four trail bytes not one", Catalogue({{"a", "\xF0\x9F\x98\x41"}}), 0},
      {"a character from U+F000 to U+FFFF", Catalogue({{"a", "\xEF\x80\x80\xEF\xBF\xBD"}}), 1},
      {"the last character there is", Catalogue({{"a", "\xF4\x8F\xBF\xBF"}}), 1},
      {"a header without a charset", Catalogue({{"", "Content-Type: text/plain\n"}, {"a", "b"}}), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageCatalogue::Parse(c.bytes).size(), c.entries) << c.label;
  }
  // The count alone would not show that the moved table still pairs each original with its own
  // translation.
  EXPECT_EQ(MessageCatalogue::Parse(table_last).Find(u"giorno"), u"day");
  // Four bytes give one character above U+FFFF, which takes two UTF-16 units: D83D DE00.
  EXPECT_EQ(MessageCatalogue::Parse(Catalogue({{"a", "\xF0\x9F\x98\x80"}})).Find(u"a"), u"\U0001F600");
  // U+FFFD written in the file is an ordinary character, not a sign of failed decoding.
  EXPECT_EQ(MessageCatalogue::Parse(Catalogue({{"a", "\xEF\x80\x80\xEF\xBF\xBD"}})).Find(u"a"),
            u"\uF000\uFFFD");
  EXPECT_EQ(MessageCatalogue::Parse(Catalogue({{"a", "b"}})).Find(u"a"), u"b") << "no header: UTF-8";
}

TEST(MessageCatalogue, LanguagesOfALocaleName) {
  // Candidates run from the most specific to the bare language. "-" becomes "_", and whatever
  // follows "." or "@" is dropped. "_US" has nothing before its "_", so no empty language is added
  // after it.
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
    // Narrowing unit by unit is enough for the failure message, since the names here are all
    // ASCII.
    EXPECT_EQ(CatalogueLanguages(name), expected) << std::string(name.begin(), name.end());
  }
}

}  // namespace
}  // namespace quorvel::platform
