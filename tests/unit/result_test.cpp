#include "platform/result.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace quorvel::platform {
namespace {

const SystemError kMissing{2, u"Impossibile trovare il file specificato."};

TEST(Result, AnswerAndFailureAsEveryReaderSeesThem) {
  const struct {
    Result<std::int64_t> result;
    bool answered;
    std::int64_t value_or;
    std::optional<std::int64_t> answer;
  } cases[] = {
      {Result<std::int64_t>(42), true, 42, 42},
      {Result<std::int64_t>(0), true, 0, 0},  // a zero answer is an answer, not a failure
      {Result<std::int64_t>(kMissing), false, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value_or);
    EXPECT_EQ(c.result.has_value(), c.answered);
    EXPECT_EQ(static_cast<bool>(c.result), c.answered);
    EXPECT_EQ(c.result.value_or(-1), c.value_or);
    EXPECT_EQ(c.result.Answer(), c.answer);
    if (c.answered) {
      EXPECT_EQ(*c.result, c.value_or);
      EXPECT_EQ(c.result.OrRaise(), c.value_or);
      EXPECT_TRUE(c.result == c.value_or);
    } else {
      EXPECT_EQ(c.result.Failure(), kMissing);
      EXPECT_FALSE(c.result == -1);
    }
  }
}

// A failure never passes for an answer unseen: no result turns into an optional, an
// ordering or a flag by itself (the earlier names keep those, in compat.h).
static_assert(!std::is_convertible_v<Result<int>, std::optional<int>>);
static_assert(!std::is_convertible_v<Result<int>, bool>);
static_assert(!std::is_convertible_v<Status, bool>);
static_assert(!std::three_way_comparable_with<Result<int>, int>);

// The error raised from a failure is the class asked for, with the failure's code and
// its context before its description.
TEST(Result, OrRaiseRaisesTheClassAskedForWithTheContextFirst) {
  const SystemError refused{32, u"File in uso.", u"Cannot open file \"C:\\a.txt\". "};
  EXPECT_EQ(refused.Message(), u"Cannot open file \"C:\\a.txt\". File in uso.");
  try {
    (void)Result<std::string>(refused).OrRaise<EInOutError>();
    FAIL() << "OrRaise of a failure returned";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ClassName(), u"EInOutError");
    EXPECT_EQ(error.Code(), 32u);
    EXPECT_EQ(error.Message(), refused.Message());
  }
  EXPECT_THROW(Status(refused).OrRaise<EEncodingError>(), EEncodingError);
  EXPECT_NO_THROW(Status().OrRaise<EInOutError>());
  EXPECT_EQ(Result<std::string>(std::string("ok")).OrRaise<EInOutError>(), "ok");
}

TEST(Result, OrRaiseOfAFailureRaisesTheSystemsCodeAndText) {
  const Result<std::u16string> text(SystemError{5, u"Accesso negato."});
  try {
    (void)text.OrRaise();
    FAIL() << "OrRaise() of a failure returned";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Code(), 5u);
    EXPECT_EQ(error.Message(), u"Accesso negato.");
    EXPECT_EQ(error.ClassName(), u"EOSError");
  }
  // The moved-from form raises as well.
  EXPECT_THROW((void)Result<std::u16string>(kMissing).OrRaise(), EOSError);
  EXPECT_EQ(Result<std::u16string>(u"nome").OrRaise(), u"nome");
}

TEST(Result, StatusSaysWhetherAnActionWasDone) {
  const Status done;
  EXPECT_TRUE(done.has_value());
  EXPECT_NO_THROW(done.OrRaise());

  const Status refused(SystemError{32, u"File in uso."});
  EXPECT_FALSE(refused.has_value());
  EXPECT_FALSE(static_cast<bool>(refused));
  EXPECT_EQ(refused.Failure().code, 32u);
  try {
    refused.OrRaise();
    FAIL() << "OrRaise() of a refused action returned";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Code(), 32u);
    EXPECT_EQ(error.Message(), u"File in uso.");
  }
}

}  // namespace
}  // namespace quorvel::platform
