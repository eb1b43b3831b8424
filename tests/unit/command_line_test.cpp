// A command line split once as the C runtime splits it: its arguments, read in turn,
// and the rest of it after the tool's own; one written for split arguments; and the
// program a command line names.

#include "tool/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }

TEST(CommandLine, TheLineFromTheThirdArgumentStartsWhereTheRuntimesSecondEnded) {
  const struct {
    std::u16string_view line;
    std::u16string_view rest;
  } cases[] = {
      {uR"(quorvel.exe -e z1 pg_dump -h x)", uR"(pg_dump -h x)"},
      {uR"("C:\Program Files\q.exe" -e z1 "C:\a b\p.exe" "x y")", uR"("C:\a b\p.exe" "x y")"},
      // Blanks and tabs between arguments; the rest keeps its own as written.
      {u"q  -e\t z1 \t prog  a  \"\"  b ", u"prog  a  \"\"  b "},
      {uR"(q -e z1 prog "" a\\"b c\"d %PATH% ^& x)", uR"(prog "" a\\"b c\"d %PATH% ^& x)"},
      // The tool's own arguments, however quoted, are skipped as the runtime reads them.
      {uR"(q -e "z1" prog)", uR"(prog)"},
      {uR"(q -e "a\" b" prog)", uR"(prog)"},
      {uR"(q -e "a""b c" prog)", uR"(prog)"},
      {uR"(q -e ab"c d"e prog)", uR"(prog)"},
      {uR"(q -e a\\\\"b c" prog)", uR"(prog)"},
      {uR"(q -e a\\\"b c)", uR"(c)"},
      // The program's name: quotes only group, backslashes escape nothing.
      {uR"("C:\a b"\q.exe -e z1 prog)", uR"(prog)"},
      {uR"("C:\dir\"q.exe -e z1 prog)", uR"(prog)"},
      // Nothing after the code.
      {uR"(q -e z1)", u""},
      {u"q -e z1   ", u""},
      {uR"(q -e)", u""},
      {uR"("q -e z1 prog)", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(CommandWords(std::u16string(c.line)).LineFrom(3)), Narrow(c.rest)) << Narrow(c.line);
  }
  EXPECT_EQ(Narrow(CommandWords(u"q a b").LineFrom(1)), "a b");
  EXPECT_EQ(Narrow(CommandWords(u"q a b").LineFrom(0)), "");
}

// One split gives each argument as main would get it and the rest of the line from
// any of them as written, so that "-e" reads its code and hands on its program from
// the same words.
TEST(CommandLine, OneSplitGivesTheArgumentsAndTheLineFromEach) {
  const struct {
    std::u16string_view line;
    std::vector<std::u16string_view> arguments;
    std::u16string_view from_third;
  } cases[] = {
      {uR"(quorvel.exe -e z1 pg_dump -h x)", {u"-e", u"z1", u"pg_dump", u"-h", u"x"}, uR"(pg_dump -h x)"},
      {uR"("C:\Program Files\q.exe" -e "z1" "C:\a b\p.exe")",
       {u"-e", u"z1", uR"(C:\a b\p.exe)"},
       uR"("C:\a b\p.exe")"},
      // Backslashes escape only a double quote, in pairs; "" inside quotes is one.
      {uR"(q a\\"b c" d\"e f\g "x""y z" "")",
       {uR"(a\b c)", uR"(d"e)", uR"(f\g)", uR"(x"y z)", u""},
       uR"(f\g "x""y z" "")"},
      {u"q\t-r  ", {u"-r"}, u""},
      {uR"("C:\dir\"q.exe -e z1)", {u"-e", u"z1"}, u""},
      {u"q", {}, u""},
      {u"", {}, u""},
  };
  for (const auto& c : cases) {
    const CommandWords words{std::u16string(c.line)};
    ASSERT_EQ(words.ArgumentCount(), c.arguments.size()) << Narrow(c.line);
    for (std::size_t n = 1; n <= c.arguments.size(); ++n) {
      EXPECT_EQ(Narrow(words.Argument(n)), Narrow(c.arguments[n - 1])) << Narrow(c.line) << " " << n;
    }
    EXPECT_EQ(words.Argument(c.arguments.size() + 1), u"") << Narrow(c.line);
    EXPECT_EQ(Narrow(words.LineFrom(3)), Narrow(c.from_third)) << Narrow(c.line);
    // Read in turn, the same arguments, and the same rest after the first two.
    ArgumentReader in(words);
    EXPECT_EQ(in.Left(), c.arguments.size()) << Narrow(c.line);
    for (const std::u16string_view argument : c.arguments) {
      EXPECT_EQ(Narrow(in.Next()), Narrow(argument)) << Narrow(c.line);
      EXPECT_EQ(Narrow(in.Take()), Narrow(argument)) << Narrow(c.line);
      if (in.Left() + 2 == c.arguments.size()) {
        EXPECT_EQ(Narrow(in.RestOfLine()), Narrow(c.from_third)) << Narrow(c.line);
      }
    }
    EXPECT_EQ(in.Left(), 0u) << Narrow(c.line);
    EXPECT_EQ(in.Take(), u"") << Narrow(c.line);
    EXPECT_EQ(in.RestOfLine(), u"") << Narrow(c.line);
  }
}

// The line written for split arguments splits back into exactly those arguments, and
// the line from any of them is those arguments as written: blanks, double quotes and
// the backslashes before them, trailing backslashes, empty arguments.
TEST(CommandLine, ALineWrittenForArgumentsSplitsBackIntoThem) {
  const struct {
    std::vector<std::u16string> arguments;
    std::u16string_view from_second;
  } cases[] = {
      {{}, u""},
      {{u"-r"}, u""},
      {{u"-e", u"z1", u"pg_dump", u"-h", u"x"}, u"z1 pg_dump -h x"},
      {{u"-c", u"", u"u"}, uR"("" u)"},
      {{u"-e", u"C:\\a b\\p.exe", u"x\ty"}, u"\"C:\\a b\\p.exe\" \"x\ty\""},
      {{u"-e", u"a\"b", u"\"", u"\\\""}, uR"("a\"b" "\"" "\\\"")"},
      {{u"-e", u"C:\\dir\\", u"C:\\dir with\\", u"\\\\"}, uR"(C:\dir\ "C:\dir with\\" \\)"},
      {{u"a\\\\b", u"x \\\\\"y"}, uR"("x \\\\\"y")"},
  };
  for (const auto& c : cases) {
    const CommandWords words = CommandWords::Of(c.arguments);
    ASSERT_EQ(words.ArgumentCount(), c.arguments.size());
    for (std::size_t n = 1; n <= c.arguments.size(); ++n) {
      EXPECT_EQ(Narrow(words.Argument(n)), Narrow(c.arguments[n - 1])) << n;
    }
    EXPECT_EQ(Narrow(words.LineFrom(2)), Narrow(c.from_second));
  }
}

TEST(CommandLine, TheProgramIsTheQuotedTextOrTheFirstWord) {
  const struct {
    std::u16string_view line;
    std::u16string_view program;
  } cases[] = {
      {uR"(pg_dump -h x)", uR"(pg_dump)"},
      {uR"("C:\Program Files\PostgreSQL\bin\pg_dump.exe" -h x)",
       uR"(C:\Program Files\PostgreSQL\bin\pg_dump.exe)"},
      {uR"("unclosed name)", uR"(unclosed name)"},
      {u"prog\targ", u"prog"},
      {u"prog", u"prog"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(ProgramOf(c.line)), Narrow(c.program)) << Narrow(c.line);
}

// The hint of the double quotes is for a name that was not quoted and is followed by
// more of the line, which may be the rest of a path with blanks.
TEST(CommandLine, AnUnquotedProgramGoesOnWhenMoreOfTheLineFollowsABlank) {
  const struct {
    std::u16string_view line;
    bool goes_on;
  } cases[] = {
      {uR"(C:\Program Files\pg\pg_dump.exe -h x)", true},
      {u"prog\targ", true},
      {uR"("C:\Program Files\pg\pg_dump.exe" -h x)", false},
      {uR"("unclosed name -h x)", false},
      {u"prog", false},
      {u"prog  \t ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UnquotedProgramGoesOn(c.line), c.goes_on) << Narrow(c.line);
}

}  // namespace
}  // namespace quorvel
