/*
 * Runs WebRequest against small HTTP servers on the local machine and checks results, status
 * codes, bodies, headers and callbacks. Send only starts a transfer; progress and completion come
 * from pumping, either by the test itself through WaitAndPump or by an Engine on which WebRequests
 * was installed. Running requests are kept in state shared by the process, which is why the tests
 * look at RunningCount and the fixture aborts leftovers. Failure cases cover refused connections,
 * early closes, stalls, size limits, aborts and an unusable curl library.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "tests/support/LocalHttpServer.h"

using namespace engine;
using testsupport::LocalHttpServer;
using testsupport::SeenRequest;
using testsupport::ServerReply;

namespace {

/// Pumps (waiting for the local server between pumps) until the request ends, at most
/// `rounds` times; the rounds bound the test, the transfer decides when it ends.
bool PumpUntilDone(const std::shared_ptr<WebRequest>& r, int rounds = 400) {
    // The condition is tested before each wait, so a finished request costs no further round. The
    // result tells completion from running out of rounds.
    for (int i = 0; i < rounds && !r->isDone(); ++i) WebRequests::WaitAndPump(25);
    return r->isDone();
}

// Sends the request back as text: a GET of /again gives "GET /again\n", and a body would follow
// the newline.
ServerReply Echo(const SeenRequest& req) {
    ServerReply reply;
    reply.body = req.method + " " + req.path + "\n" + req.body;
    return reply;
}

class WebRequestTest : public ::testing::Test {
protected:
    // An ASSERT can leave a test while its request is still running; without this the next test
    // would inherit it in the shared list.
    void TearDown() override { WebRequests::AbortAll(); }
};

}  // namespace

TEST_F(WebRequestTest, GetReturnsBodyAndStatus) {
    LocalHttpServer server([](const SeenRequest&) {
        ServerReply r;
        r.body = "{\"Locale\":3}";
        return r;
    });
    ASSERT_TRUE(server.ok());
    auto r = WebRequest::Get(server.url() + "/versions.json");
    r->Send();
    EXPECT_FALSE(r->isDone());  // sending never waits for the network
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "{\"Locale\":3}");
    EXPECT_TRUE(r->error().empty());
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/versions.json");
    EXPECT_EQ(WebRequests::RunningCount(), 0u);
}

TEST_F(WebRequestTest, FormPostEncodesFieldsInOrderAndSendsHeaders) {
    LocalHttpServer server(Echo);
    auto r = WebRequest::PostForm(server.url() + "/api/chat.postMessage",
                                  {{"channel", "C01"}, {"text", "a b&c=d/é"}, {"empty", ""}});
    ASSERT_TRUE(r->SetRequestHeader("Authorization", "Bearer xoxb-test"));
    ASSERT_TRUE(r->SetRequestHeader("X-Game", "one"));
    ASSERT_TRUE(r->SetRequestHeader("x-game", "two"));  // same name: replaced
    r->Send();
    ASSERT_TRUE(PumpUntilDone(r));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    const SeenRequest seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    // A space becomes %20 rather than a plus sign, the separators & and = and the slash are
    // escaped, and é is encoded as its two UTF-8 bytes, %C3%A9. A field with an empty value is
    // kept as "empty=".
    EXPECT_EQ(seen.body, "channel=C01&text=a%20b%26c%3Dd%2F%C3%A9&empty=");
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer xoxb-test");
    EXPECT_EQ(seen.Header("X-Game"), "two");
    // For some posts libcurl adds "Expect: 100-continue" by itself and then waits for an interim
    // answer; the request must go out without it.
    EXPECT_EQ(seen.Header("Expect"), "");
    // Authorization and one X-Game: header names match without regard to case, so the second
    // spelling replaced the first. The form's Content-Type is sent but not counted here.
    EXPECT_EQ(r->requestHeaders().size(), 2u);
}

TEST_F(WebRequestTest, MultipartPostCarriesFieldsAndFileBytes) {
    LocalHttpServer server(Echo);
    // The length is given because the data holds zero bytes, at which a plain literal would be
    // cut: 8 signature bytes, 2 zeros and the 6 letters of "binary" make 16.
    std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    auto r = WebRequest::PostMultipart(server.url() + "/upload",
                                       {{"channels", "C01", "", ""}, {"file", png, "shot.png", "image/png"}});
    r->Send();
    ASSERT_TRUE(PumpUntilDone(r));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    const SeenRequest seen = server.requests().at(0);
    EXPECT_NE(seen.Header("Content-Type").find("multipart/form-data; boundary="), std::string::npos);
    // A part with no file name and no type has neither in its header, so the blank line follows
    // the name directly.
    EXPECT_NE(seen.body.find("name=\"channels\"\r\n\r\nC01\r\n"), std::string::npos);
    // Searching for the raw bytes, zeros included, shows that the file content is sent unchanged.
    EXPECT_NE(seen.body.find("name=\"file\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\n" + png),
              std::string::npos);
}

TEST_F(WebRequestTest, HeadersThatCouldSplitTheRequestAreRefused) {
    // Nothing is sent in this test; the header is checked when it is set, and the return value
    // reports a refusal.
    auto r = WebRequest::Get("http://127.0.0.1:9/");
    // A line break in the value would end the header and start a second one; the same goes for a
    // break in the name below.
    EXPECT_FALSE(r->SetRequestHeader("X-A", "v\r\nX-Injected: 1"));
    EXPECT_FALSE(r->SetRequestHeader("X-A\nB", "v"));
    EXPECT_FALSE(r->SetRequestHeader("", "v"));
    EXPECT_FALSE(r->SetRequestHeader("X:A", "v"));
    EXPECT_FALSE(r->SetRequestHeader("X A", "v"));
    // Built with an explicit length so that the zero byte is really part of the value.
    EXPECT_FALSE(r->SetRequestHeader("X-A", std::string("a\0b", 3)));
    // A refused header leaves no trace, not even an empty entry under its name.
    EXPECT_TRUE(r->requestHeaders().empty());
}

TEST_F(WebRequestTest, FailuresAreReportedByKind) {
    struct Case {
        const char* name;
        ServerReply reply;
        // Zero means the case leaves the request's own limit alone.
        std::size_t limit;
        WebRequestResult want;
        long wantCode;
        bool keepsBody;
    };
    ServerReply notFound;
    notFound.status = 404;
    notFound.body = "no such table";
    // The status line arrives before the connection breaks, so this case ends as a connection
    // error while the code is still 200. What is left of the body is not checked.
    ServerReply broken;
    broken.body = std::string(4000, 'x');
    broken.mode = ServerReply::Mode::CloseEarly;
    ServerReply huge;
    huge.body = std::string(64 * 1024, 'y');
    // The limit is inclusive: 1024 bytes pass a limit of 1024, while the 65536 bytes of the case
    // above do not.
    ServerReply exact;
    exact.body = std::string(1024, 'z');
    const Case cases[] = {
        {"error status keeps its body", notFound, 0, WebRequestResult::ProtocolError, 404, true},
        {"connection closed mid-body", broken, 0, WebRequestResult::ConnectionError, 200, false},
        {"body over the limit", huge, 1024, WebRequestResult::TooLarge, 200, false},
        {"body exactly at the limit", exact, 1024, WebRequestResult::Success, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a server of its own, which ends with the loop body and so never outlives
        // the case its handler refers to.
        LocalHttpServer server([&](const SeenRequest&) { return c.reply; });
        auto r = WebRequest::Get(server.url() + "/t");
        if (c.limit) r->SetMaxResponseBytes(c.limit);
        r->Send();
        ASSERT_TRUE(PumpUntilDone(r));
        EXPECT_EQ(r->result(), c.want) << WebRequestResultName(r->result()) << " " << r->error();
        EXPECT_EQ(r->responseCode(), c.wantCode);
        if (c.keepsBody) {
            EXPECT_EQ(r->text(), c.reply.body);
        } else if (c.want == WebRequestResult::TooLarge) {
            // A body that grew too large is dropped whole; callers never get a cut-off part of it.
            EXPECT_TRUE(r->text().empty());
        }
        if (c.want != WebRequestResult::Success) {
            EXPECT_FALSE(r->error().empty());
        }
    }
}

TEST_F(WebRequestTest, RefusedConnectionAndForbiddenSchemesFail) {
    // A port that was just free: bind, read the port, close.
    int port = 0;
    {
        // The probe's scope ends before the request is made, so nothing listens on that port any
        // more and the connection is refused.
        LocalHttpServer probe([](const SeenRequest&) { return ServerReply{}; });
        port = probe.port();
    }
    // The other entries fail on the URL itself. A file URL in particular must not return the
    // file's text, hence the check for an empty body.
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(port) + "/x", "file:///etc/passwd",
                                "ftp://127.0.0.1/x", "not a url"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        auto r = WebRequest::Get(url);
        r->Send();
        ASSERT_TRUE(PumpUntilDone(r));
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(r->responseCode(), 0);
        EXPECT_TRUE(r->text().empty());
    }
}

TEST_F(WebRequestTest, HttpsToAPlainServerIsAnError) {
    // A failed TLS handshake is an error, never a success with an empty body.
    LocalHttpServer server([](const SeenRequest&) { return ServerReply{}; });
    auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(server.port()) + "/");
    r->SetTimeout(5);
    r->Send();
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
}

TEST_F(WebRequestTest, StalledServerNeverHoldsAFrameAndTimesOutOnItsLimit) {
    LocalHttpServer server([](const SeenRequest&) {
        ServerReply r;
        r.mode = ServerReply::Mode::Stall;
        return r;
    });
    Engine engine;
    WebRequests::Install(engine);
    auto stalled = WebRequest::Get(server.url() + "/versions.json");
    stalled->SetTimeout(0);  // no limit of its own
    stalled->Send();
    // Frames keep coming while the server holds the request.
    for (int i = 0; i < 50 && server.requestCount() == 0; ++i) WebRequests::WaitAndPump(25);
    ASSERT_EQ(server.requestCount(), 1u);
    // The installed pump runs within these frames. If it waited for the stalled server, the 120
    // frames would not get through.
    engine.RunFrames(120);
    EXPECT_EQ(Time::frameCount, 120);
    EXPECT_FALSE(stalled->isDone());

    auto limited = WebRequest::Get(server.url() + "/limited");
    // The limit belongs to this request alone: it ends after 0.2 s, while the stalled one goes on
    // until it is aborted below.
    limited->SetTimeout(0.2);
    limited->Send();
    ASSERT_TRUE(PumpUntilDone(limited));
    EXPECT_EQ(limited->result(), WebRequestResult::Timeout);

    stalled->Abort();
    // Abort takes effect at once, with no pump needed to see the result or the empty running list.
    EXPECT_EQ(stalled->result(), WebRequestResult::Aborted);
    EXPECT_EQ(WebRequests::RunningCount(), 0u);
}

TEST_F(WebRequestTest, EnginePumpFinishesRequestsAndCallsBackOnce) {
    LocalHttpServer server(Echo);
    // Declared outside the inner block because the second callback runs while the engine is being
    // destroyed and still writes to them.
    int calls = 0;
    WebRequestResult seen = WebRequestResult::InProgress;
    {
        Engine engine;
        WebRequests::Install(engine);
        auto r = WebRequest::Get(server.url() + "/a");
        r->SetCompleted([&](WebRequest& done) {
            ++calls;
            seen = done.result();
        });
        r->Send();
        r.reset();  // the pump keeps a running request alive
        for (int i = 0; i < 400 && calls == 0; ++i) {
            WebRequests::WaitForActivity(25);  // wait only; the frame's own pump moves it
            engine.RunFrames(1);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, WebRequestResult::Success);

        // A request still running when the engine goes away is aborted with it.
        LocalHttpServer staller([](const SeenRequest&) {
            ServerReply reply;
            reply.mode = ServerReply::Mode::Stall;
            return reply;
        });
        // Locals are destroyed in reverse order, so the server goes before the engine. No frame is
        // run in between, so the request still ends as Aborted, not as a lost connection.
        auto stalled = WebRequest::Get(staller.url() + "/b");
        stalled->SetCompleted([&](WebRequest& done) {
            ++calls;
            seen = done.result();
        });
        stalled->Send();
        engine.RunFrames(1);
        // Only the stalled request counts; the first one left the list when it completed.
        EXPECT_EQ(WebRequests::RunningCount(), 1u);
    }
    EXPECT_EQ(WebRequests::RunningCount(), 0u);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, WebRequestResult::Aborted);
}

TEST_F(WebRequestTest, SendTwiceAndAbortBeforeSend) {
    LocalHttpServer server(Echo);
    auto r = WebRequest::Get(server.url() + "/once");
    r->Send();
    // The second call does nothing: the server sees one request.
    r->Send();
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_EQ(server.requestCount(), 1u);
    // Headers are fixed once a request has been sent, so a late one is refused instead of being
    // silently lost.
    EXPECT_FALSE(r->SetRequestHeader("X-Late", "1"));

    int calls = 0;
    auto never = WebRequest::Get(server.url() + "/never");
    never->SetCompleted([&](WebRequest&) { ++calls; });
    // Aborting a request that was never sent still completes it and calls back once. The Send that
    // follows neither revives it nor repeats the callback.
    never->Abort();
    EXPECT_EQ(never->result(), WebRequestResult::Aborted);
    never->Send();
    WebRequests::Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebRequestTest, ResponseHeadersAreReadWithoutCase) {
    LocalHttpServer server([](const SeenRequest&) {
        ServerReply r;
        r.status = 429;
        // The second value contains a colon and a space itself, so only the first colon may split
        // name from value. Both headers stay readable although the status makes the request a
        // ProtocolError.
        r.headers = {{"Retry-After", "7"}, {"X-Note", "a: b"}};
        return r;
    });
    ASSERT_TRUE(server.ok());
    auto r = WebRequest::PostForm(server.url() + "/api", {{"a", "1"}});
    r->Send();
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_EQ(r->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(r->responseCode(), 429);
    EXPECT_EQ(r->responseHeader("retry-after"), "7");
    EXPECT_EQ(r->responseHeader("X-Note"), "a: b");
    EXPECT_EQ(r->responseHeader("Missing"), "");
}

// Without a usable libcurl every request ends at once as a connection error that says why, the
// reason is logged once, and requests work again once the library can be found.
TEST_F(WebRequestTest, WithoutTheLibraryRequestsFailClearlyAndTheGameGoesOn) {
    // Two ways to be unusable: a file that cannot be found, and a real library that loads but
    // lacks the curl functions. In the second case the error names the functions not found.
    const struct {
        const char* name;
        const char* fileName;
        const char* reason;  ///< part of the request's error
    } cases[] = {
        {"no such file", "libpegfall-no-curl.so.4", "libcurl not found: libpegfall-no-curl.so.4"},
        {"not libcurl", "libz.so.1", "libz.so.1 lacks curl_global_init, curl_easy_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        // Collects errors only, so other log output does not disturb the count below.
        const int listener = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        });
        WebRequests::UseCurlLibrary(c.fileName);
        int completed = 0;
        auto first = WebRequest::Get("http://127.0.0.1:9/versions.json");
        first->SetCompleted([&](WebRequest&) { ++completed; });
        first->Send();
        // A second request with the same library shows that it fails as well without logging
        // again.
        auto second = WebRequest::PostForm("http://127.0.0.1:9/api/chat.postMessage", {{"text", "x"}});
        second->Send();
        WebRequests::Pump();
        Debug::RemoveListener(listener);

        for (const auto& r : {first, second}) {
            EXPECT_TRUE(r->isDone());
            EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
            EXPECT_EQ(r->responseCode(), 0);
            EXPECT_NE(r->error().find("web requests are unavailable"), std::string::npos) << r->error();
            EXPECT_NE(r->error().find(c.reason), std::string::npos) << r->error();
        }
        // Only the first request has a callback, so one call is the full number.
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(WebRequests::RunningCount(), 0u);
        // Two requests failed but one error was logged. That the second case also logs one shows
        // that choosing another library starts the once-only report afresh.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(first->error()), std::string::npos) << errors[0];
    }

    // The choice of library is shared state, so the default has to be put back, for the tests that
    // follow as well as for the check here.
    WebRequests::UseCurlLibrary(CurlLibrary::kDefaultFileName);
    LocalHttpServer server(Echo);
    auto r = WebRequest::Get(server.url() + "/again");
    r->Send();
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(r->text(), "GET /again\n");
}
