// Host names looked up through stand-ins for the system's lookup: one that never answers, as a
// DNS that does not answer, must not hold a command past its deadline; one that fails or finds
// nothing gives its own reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "portlib/TcpClient.h"

namespace {

class HangingResolver : public HostResolver {
 public:
  bool Resolve(const std::string&, uint16_t, std::vector<HostAddress>&, std::string&) override {
    released_.wait();
    return false;
  }
  // Lets the lookup thread end, long after the caller gave up on it.
  void Release() { release_.set_value(); }

 private:
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

class FixedResolver : public HostResolver {
 public:
  FixedResolver(bool found, std::string why) : found_(found), why_(std::move(why)) {}
  bool Resolve(const std::string&, uint16_t, std::vector<HostAddress>&, std::string& why) override {
    why = why_;
    return found_;
  }

 private:
  bool found_;
  std::string why_;
};

TEST(TcpClientLookup, LookupThatNeverAnswersFailsAtTheDeadlineAndSaysSo) {
  auto resolver = std::make_shared<HangingResolver>();
  std::string why;
  {
    TcpClient client(resolver);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    EXPECT_FALSE(client.Connect("radio.example", 4532, deadline, why));
    EXPECT_FALSE(client.IsOpen());
  }
  // The time said is what was left of the deadline when the lookup began: the test's own
  // steps before it may take a millisecond or more of the 100.
  EXPECT_THAT(why, ::testing::AllOf(
                       ::testing::StartsWith("name resolution of radio.example did not answer in "),
                       ::testing::EndsWith(" ms")));
  resolver->Release();
}

TEST(TcpClientLookup, LookupThatFindsNothingGivesItsReason) {
  const struct {
    bool found;
    std::string said;
    std::string why;
  } cases[] = {
      {false, "cannot find the host radio.example (Name or service not known)",
       "cannot find the host radio.example (Name or service not known)"},
      {true, "", "no address"},
  };
  for (const auto& lookup : cases) {
    TcpClient client(std::make_shared<FixedResolver>(lookup.found, lookup.said));
    std::string why;
    EXPECT_FALSE(client.Connect("radio.example", 4532,
                                std::chrono::steady_clock::now() + std::chrono::seconds(5), why));
    EXPECT_EQ(why, lookup.why);
  }
}

}  // namespace
