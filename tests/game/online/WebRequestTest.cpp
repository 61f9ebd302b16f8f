// The protocol client against loopback servers: what goes out on the wire,
// when the token is renewed and the request repeated, and how every kind of
// failure comes back.

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "game/online/WebRequest.h"
#include "tests/game/online/TestServers.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// Sent as the default upload and also compared with the recorded body, so the tests check that the
// JSON arrives byte for byte.
constexpr const char* kJson = R"({"name":"Test","author":"Me","difficulty":1,"data":"{}"})";

// Counts how often the callback ran and keeps its last answer, so a test can tell one report from
// none (0) or from a repeated one.
struct Reported {
  int times = 0;
  HttpAnswer answer;
};

// Reads the base address when called, so a ClientSettings must already be in place. It returns
// only once the routine has ended, which is why the callback may write to the local result by
// reference.
Reported Upload(const std::string& json = kJson) {
  Reported r;
  RunToCompletion(WebRequest::Attempt(WebRequest::Post(WebRequest::BaseAddress() + "/Kestrun/upload", json), true,
                                      [&r](const HttpAnswer& a) {
                                        ++r.times;
                                        r.answer = a;
                                      }));
  return r;
}

// The id goes into the path as given, without escaping.
Reported Download(const std::string& id) {
  Reported r;
  RunToCompletion(WebRequest::Attempt(WebRequest::Get(WebRequest::BaseAddress() + "/Kestrun/download/" + id), true,
                                      [&r](const HttpAnswer& a) {
                                        ++r.times;
                                        r.answer = a;
                                      }));
  return r;
}

TEST(WebRequest, FirstUploadRenewsTheTokenAndShowsOnlyTheRepeat) {
  ScriptedServer server;
  // Built after the server because it needs the server's port. On the way out it is destroyed
  // first, so the environment is put back before the server stops.
  ClientSettings settings(server.Base());
  // The three answers share one script and are used up in order of arrival: the upload gets the
  // 401, the login the token, the repeated upload "1234".
  server.Answer(401, "Error: invalid token");
  server.Answer(200, "signed-token-1");
  server.Answer(200, "1234");

  const Reported r = Upload();
  // Two uploads went out but the callback ran once: the 401 that led to the login is kept from the
  // caller.
  EXPECT_EQ(r.times, 1);
  EXPECT_EQ(r.answer.outcome, HttpOutcome::Succeeded);
  EXPECT_EQ(r.answer.status, 200);
  EXPECT_EQ(r.answer.body, "1234");

  const std::vector<SeenRequest> seen = server.Seen();
  // An assertion that ends the test, since the indexes below would otherwise read past the end.
  ASSERT_EQ(seen.size(), 3u);
  // The first upload goes out with the placeholder.
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/Kestrun/upload");
  EXPECT_EQ(seen[0].Header("Authorization"), "x");
  EXPECT_EQ(seen[0].Header("Version"), "1.2.1");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].body, kJson);
  // The login: the credential as the form body, "Version" and no "Authorization".
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].path, "/Kestrun/login");
  EXPECT_FALSE(seen[1].Has("Authorization"));
  EXPECT_EQ(seen[1].Header("Version"), "1.2.1");
  EXPECT_EQ(seen[1].Header("Content-Type"), "application/x-www-form-urlencoded");
  // ClientSettings' default credential; it holds only letters, so form escaping leaves it
  // unchanged.
  EXPECT_EQ(seen[1].body, "qwer");
  // The repeat: the same body with the new token.
  EXPECT_EQ(seen[2].path, "/Kestrun/upload");
  EXPECT_EQ(seen[2].Header("Authorization"), "signed-token-1");
  EXPECT_EQ(seen[2].Header("Version"), "1.2.1");
  EXPECT_EQ(seen[2].body, kJson);
  // The token is static and outlives the request, which lets later uploads skip the login.
  EXPECT_EQ(WebRequest::token, "signed-token-1");
}

TEST(WebRequest, SecondUploadUsesTheRenewedTokenWithoutALogin) {
  ScriptedServer server;
  ClientSettings settings(server.Base());
  server.Answer(401, "Error: invalid token");
  server.Answer(200, "tok");
  server.Answer(200, "1");
  server.Answer(200, "2");
  // Uses up the first three answers and leaves "tok" as the token, so the second upload gets the
  // fourth answer, "2".
  Upload();
  const Reported second = Upload();
  EXPECT_EQ(second.answer.body, "2");
  const std::vector<SeenRequest> seen = server.Seen();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].path, "/Kestrun/upload");
  EXPECT_EQ(seen[3].Header("Authorization"), "tok");
}

TEST(WebRequest, DownloadAsksForThePathOfTheId) {
  ScriptedServer server;
  ClientSettings settings(server.Base());
  server.Answer(200, "{}");
  const Reported r = Download("57");
  EXPECT_EQ(r.answer.status, 200);
  const std::vector<SeenRequest> seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  const SeenRequest& get = seen[0];
  EXPECT_EQ(get.method + " " + get.path, "GET /Kestrun/download/57");
  EXPECT_EQ(get.Header("Authorization"), "x");
  EXPECT_EQ(get.Header("Version"), "1.2.1");
  EXPECT_EQ(get.body, "");
}

// Answers that are not a token failure: reported as they are, with no login.
TEST(WebRequest, OnlyAnExactInvalidTokenErrorRenews) {
  // Each case misses the renewal condition in its status or its exact text. The 302 counts as
  // Succeeded just like the 200, while the 400 is already a ProtocolError.
  struct Case {
    const char* name;
    int status;
    const char* body;
    HttpOutcome outcome;
  };
  const Case cases[] = {
      {"trailing line feed", 401, "Error: invalid token\n", HttpOutcome::ProtocolError},
      {"other case", 401, "error: invalid token", HttpOutcome::ProtocolError},
      {"leading space", 401, " Error: invalid token", HttpOutcome::ProtocolError},
      {"status below 400", 200, "Error: invalid token", HttpOutcome::Succeeded},
      {"redirect status", 302, "Error: invalid token", HttpOutcome::Succeeded},
      {"a user message", 400, "The level has no name.", HttpOutcome::ProtocolError},
      {"server fault", 500, "Error: invalid token and more", HttpOutcome::ProtocolError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server for each case, so neither recorded requests nor unused answers carry over to
    // the next.
    ScriptedServer server;
    ClientSettings settings(server.Base());
    server.Answer(c.status, c.body);
    const Reported r = Upload();
    EXPECT_EQ(r.times, 1);
    EXPECT_EQ(r.answer.outcome, c.outcome);
    EXPECT_EQ(r.answer.status, c.status);
    EXPECT_EQ(r.answer.body, c.body);
    // A login would be recorded here too, answered by the 404 fallback, so a single path proves
    // that none was sent.
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"POST /Kestrun/upload"});
  }
}

TEST(WebRequest, ASecondInvalidTokenIsReportedWithoutAnotherLogin) {
  ScriptedServer server;
  ClientSettings settings(server.Base());
  server.Answer(401, "Error: invalid token");
  server.Answer(200, "tok");
  // Meets the repeat, which already carries "tok". The attempt ends with this answer instead of
  // starting another round.
  server.Answer(401, "Error: invalid token");
  const Reported r = Upload();
  EXPECT_EQ(r.times, 1);
  EXPECT_EQ(r.answer.status, 401);
  EXPECT_EQ(r.answer.body, "Error: invalid token");
  EXPECT_EQ(server.Paths(),
            (std::vector<std::string>{"POST /Kestrun/upload", "POST /Kestrun/login", "POST /Kestrun/upload"}));
}

// A failed login keeps the token; the repeat goes out with the old one.
TEST(WebRequest, FailedLoginKeepsTheOldToken) {
  // The first two cases fail by status, even where the body would pass as a token; the last two
  // have status 200 and fail by their content.
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"wrong credential", 403, "Error: wrong credential"},
      {"server fault", 500, "tok"},
      // A token that would break the request's headers is not taken.
      {"line break in the token", 200, "tok\r\nX-Injected: 1"},
      {"control character", 200, "to\x01k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server;
    ClientSettings settings(server.Base());
    // Must follow ClientSettings, which resets the token to the placeholder. A value other than
    // "x" shows that the old token was kept and not reset.
    WebRequest::token = "old";
    server.Answer(401, "Error: invalid token");
    server.Answer(c.status, c.body);
    server.Answer(200, "7");
    const Reported r = Upload();
    EXPECT_EQ(r.answer.body, "7");
    EXPECT_EQ(WebRequest::token, "old");
    const std::vector<SeenRequest> seen = server.Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].Header("Authorization"), "old");
    // If the line break had been sent as it came, the server would have read the rest of the token
    // as a header of its own.
    EXPECT_FALSE(seen[2].Has("X-Injected"));
  }
}

TEST(WebRequest, TheCredentialIsFormEscaped) {
  EXPECT_EQ(WebRequest::FormEscape("beat"), "beat");
  // A space becomes a plus, while & and = turn into their byte values, 26 and 3D in hex; unescaped
  // they would split the form body.
  EXPECT_EQ(WebRequest::FormEscape("a b&c=d"), "a+b%26c%3Dd");
  // Escaping works on bytes, so one character of two UTF-8 bytes gives two escapes.
  EXPECT_EQ(WebRequest::FormEscape("\xC3\xA9"), "%C3%A9");
}

TEST(WebRequest, AnUnreachableServerReportsAtOnceWithoutALogin) {
  ClientSettings settings(ClosedPortBase());
  const Reported up = Upload();
  EXPECT_EQ(up.times, 1);
  EXPECT_EQ(up.answer.outcome, HttpOutcome::ConnectionError);
  // No HTTP answer arrived, so there is no status to report.
  EXPECT_EQ(up.answer.status, 0);
  EXPECT_EQ(WebRequest::token, "x");
  EXPECT_EQ(Download("3").answer.outcome, HttpOutcome::ConnectionError);
}

TEST(WebRequest, AnAddressThatIsNoServerIsAConnectionError) {
  // The first and last have no scheme, the second has a scheme other than HTTP, and the third has
  // no host.
  for (const char* base : {"127.0.0.1:30924", "ftp://127.0.0.1:21", "http://", "levels.example"}) {
    SCOPED_TRACE(base);
    ClientSettings settings(base);
    std::vector<std::string> log;
    bp::Log::SetListener([&log](std::string_view line) { log.emplace_back(line); });
    const Reported r = Upload();
    // Removed before the assertion below, which can leave the test early: the listener refers to a
    // log that lives only for this pass of the loop.
    bp::Log::SetListener(nullptr);
    EXPECT_EQ(r.answer.outcome, HttpOutcome::ConnectionError);
    ASSERT_FALSE(log.empty());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the line.
    EXPECT_EQ(log[0].rfind("Not a server address: '", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("BEATPATH_SERVER"), std::string::npos) << log[0];
  }
}

// A server that takes the connection and never answers: the read time-out
// ends the request as a lost connection.
TEST(WebRequest, AServerThatNeverAnswersTimesOut) {
  RawServer silent("");
  ClientSettings settings(silent.Base());
  const auto started = std::chrono::steady_clock::now();
  const Reported r = Download("1");
  EXPECT_EQ(r.answer.outcome, HttpOutcome::ConnectionError);
  // Seven seconds lies between the read time-out of 1.5 s and the total limit of 8 s, so a pass
  // means the total limit did not end the request.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(7));
}

TEST(WebRequest, AnswersBeyondTheLimitAreRefused) {
  ScriptedServer server;
  ClientSettings settings(server.Base());
  // Set after ClientSettings, whose destructor restores all the limits, so the small maximum does
  // not reach other tests.
  HttpLimits::Current().maxAnswerBytes = 1000;
  // One byte over the limit, then exactly at it: 1001 is refused and 1000 still fits.
  server.Answer(200, std::string(1001, '7'));
  server.Answer(200, std::string(1000, '7'));
  EXPECT_EQ(Download("1").answer.outcome, HttpOutcome::Oversized);
  const Reported fits = Download("1");
  EXPECT_EQ(fits.answer.outcome, HttpOutcome::Succeeded);
  EXPECT_EQ(fits.answer.body.size(), 1000u);
}

// Answers that arrive broken.
TEST(WebRequest, BrokenAnswers) {
  struct Case {
    const char* name;
    std::string reply;
    HttpOutcome outcome;
    bool endAfterReply = true;
  };
  // The first case and "body cut short" send the same 3 of 100 promised bytes. With the connection
  // left open the read time-out makes it a ConnectionError; with it ended the short body is a
  // DataProcessingError. In the last two, "zz" is no hexadecimal chunk size and "abcde" is no gzip
  // data.
  const Case cases[] = {
      {"headers, then silence", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", HttpOutcome::ConnectionError,
       false},
      {"not HTTP at all", "hello there\r\n\r\n", HttpOutcome::ConnectionError},
      {"status line that is not HTTP", "HTTP/1.1 abc OK\r\n\r\n", HttpOutcome::ConnectionError},
      {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", HttpOutcome::DataProcessingError},
      {"broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
       HttpOutcome::DataProcessingError},
      {"body that cannot be decoded", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 5\r\n\r\nabcde",
       HttpOutcome::DataProcessingError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer server(c.reply, c.endAfterReply);
    ClientSettings settings(server.Base());
    const Reported r = Download("1");
    EXPECT_EQ(r.times, 1);
    EXPECT_EQ(r.answer.outcome, c.outcome);
  }
}

// A routine that ends while its request is under way releases it: the
// exchange stops and nothing is reported.
TEST(WebRequest, AnAbandonedRequestIsReleased) {
  RawServer silent("");
  ClientSettings settings(silent.Base());
  // Longer than the 5 s that WaitForTransfersToEnd allows, as is the total limit of 8 s, so the
  // exchange can end in time only by being released.
  HttpLimits::Current().readTimeout = std::chrono::milliseconds(20000);
  // The count covers transfers beyond this test's own, so earlier ones must be gone before exactly
  // 1 can be expected.
  ASSERT_TRUE(WaitForTransfersToEnd());
  int reports = 0;
  {
    // Destroyed at the end of this block while the server is still silent, which is what abandons
    // the request.
    bp::Routine routine = WebRequest::Attempt(WebRequest::Get(WebRequest::BaseAddress() + "/Kestrun/recent"), true,
                                              [&reports](const HttpAnswer&) { ++reports; });
    routine.Begin();
    // Waits up to half a second for the server to accept, so the request is really connected when
    // it is dropped.
    for (int i = 0; i < 100 && silent.Accepted() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(HttpTransfer::UnderWay(), 1);
  }
  EXPECT_TRUE(WaitForTransfersToEnd());
  EXPECT_EQ(reports, 0);
}

TEST(WebRequest, SettingsComeFromTheEnvironment) {
  ::unsetenv("BEATPATH_SERVER");
  ::unsetenv("BEATPATH_CREDENTIAL");
  // With both variables unset the built-in defaults apply. This test does without ClientSettings,
  // which would set them.
  EXPECT_EQ(WebRequest::BaseAddress(), "http://127.0.0.1:30924");
  EXPECT_EQ(WebRequest::Credential(), "beat");
  EXPECT_EQ(WebRequest::AUTH_URL(), "http://127.0.0.1:30924/Kestrun/login");
  ::setenv("BEATPATH_SERVER", "http://levels.example:8080/", 1);
  // The address is read anew on each call, and its trailing slash is dropped so that the path does
  // not start with two.
  EXPECT_EQ(WebRequest::AUTH_URL(), "http://levels.example:8080/Kestrun/login");
  ::unsetenv("BEATPATH_SERVER");
}

}  // namespace
