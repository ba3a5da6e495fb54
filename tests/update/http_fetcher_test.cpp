/*
 * Tests HttpFetcher against a local HTTP server. Each reply is shaped by companion entries served
 * beside the path (NAME.status, .cut, .nolength, .slow, .stall), and progress is posted to a
 * MessageRecorder window. The tests cover FetchText, FetchBytes and FetchToFile: their headers,
 * decoding, failure results, progress values, logging, size and time limits and Stop. Two
 * subclasses override the virtual hooks ConnectedState and WritePiece to test the proxy choice and
 * a write failure. UniqueInternetHandle is tested on its own at the end.
 */
#include "update/http_fetcher_win.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include <chrono>
#include <future>
#include <string>

#include "base/utf8_text.h"
#include "log/program_log_win.h"
#include "update/internet_handle_win.h"
#include "local_http_server_win.h"
#include "log_file.h"
#include "message_recorder_win.h"
#include "temp_folder.h"
#include "test_files_win.h"
#include "wait_until.h"
#include "wine_win.h"

using Thermolyx::FetchLimits;
using Thermolyx::kFetchProgressMessage;

namespace {

using namespace std::string_literals;
using Progress = std::vector<LPARAM>;

// Binary bytes, zeros among them, that differ from one position to the next, so a
// lost or doubled read shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The value is (i*7 + i/251) & 0xFF, so i=1 gives 7 and i=37 gives 259 & 0xFF = 3. The
        // i/251 term moves the sequence along every 251 bytes, so it does not repeat every 256
        // bytes. Byte 0 is a zero.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

// Printable text of that many characters, as bytes and as the decoded text.
std::string Letters(std::size_t size) {
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; ++i) {
        // Lowercase only: i=0 gives 'a' and i=1 gives 'h'. The i/26 term keeps the sequence from
        // repeating every 26 characters.
        text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    }
    return text;
}

// The widening is byte by byte, which gives the right text only for ASCII, as Letters produces.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class HttpFetcherTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.IsRunning()); }

    // Progress posted so far; every post of a fetch is queued by the time it returns.
    Progress PostedProgress() {
        // Messages are dispatched first, so every progress post already queued reaches the
        // recorder before it is read.
        recorder.Pump();
        return recorder.LParams(kFetchProgressMessage);
    }

    LocalHttpServer server;
    MessageRecorder recorder;
    TempFolder scratch;
    HttpFetcher fetcher;
};

TEST_F(HttpFetcherTest, RequestCarriesTheUserAgentAndAcceptHeaderAndBypassesCaches) {
    server.Serve(L"version", "1.0.0.10");
    std::wstring text;
    EXPECT_EQ(fetcher.FetchText(server.Url(L"version"), text), HttpFetcher::kDone);
    EXPECT_EQ(text, L"1.0.0.10");
    // running is still 1 after a fetch that completed; the Stop test shows Stop setting it to 0.
    EXPECT_EQ(fetcher.running, 1);

    const std::string requests = server.Requests();
    // rfind(…, 0) == 0 checks that the request text starts with this line.
    EXPECT_EQ(requests.rfind("GET /version HTTP/1.1\n", 0), 0u) << requests;
    EXPECT_NE(requests.find("\nUser-Agent: DOR2.0/PC 5.5.0000\n"), std::string::npos) << requests;
    // Wine's client adds an Accept header of its own, the same as ours.
    for (std::size_t at = requests.find("\nAccept:"); at != std::string::npos;
         at = requests.find("\nAccept:", at + 1)) {
        EXPECT_EQ(requests.compare(at, 13, "\nAccept: */*\n"), 0) << requests;
    }
    EXPECT_NE(requests.find("\nAccept: */*\n"), std::string::npos) << requests;
    EXPECT_NE(requests.find("\nPragma: no-cache\n"), std::string::npos) << requests;

    // The same URL again reaches the server, not a cached copy.
    server.Serve(L"version", "1.0.0.11");
    EXPECT_EQ(fetcher.FetchText(server.Url(L"version"), text), HttpFetcher::kDone);
    EXPECT_EQ(text, L"1.0.0.11");
}

TEST_F(HttpFetcherTest, FetchTextDecodesTheWholeBodyUpToItsFirstZeroByte) {
    struct Case {
        std::string body;
        std::wstring expected;
    };
    const Case cases[] = {
        {"", L""},
        {"105\0trailing"s, L"105"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {Letters(64), Widen(Letters(64))},  // as long as a text may be
    };
    for (const Case& c : cases) {
        server.Serve(L"body", c.body);
        // Starting from a non-empty value shows that success overwrites the text, even when the
        // body is empty.
        std::wstring text = L"unchanged";
        EXPECT_EQ(fetcher.FetchText(server.Url(L"body"), text), HttpFetcher::kDone);
        EXPECT_TRUE(text == c.expected) << c.body.size() << " bytes";
    }
}

TEST_F(HttpFetcherTest, FailuresLeaveTheTextUnchanged) {
    server.Serve(L"missing.status", "404");  // the file itself is absent: the server's own 404 page
    server.Serve(L"busy", "9.9");            // a short error body must not pass for a version
    server.Serve(L"busy.status", "503");
    server.Serve(L"moved", "1.2");
    server.Serve(L"moved.status", "301");
    server.Serve(L"cut", Letters(25000));
    server.Serve(L"cut.cut", "12000");
    // The list holds one URL for each way a text fetch fails: a 404, a 503 with a short body, a
    // 301, a body cut off at 12000 of 25000 bytes, and a refused connection.
    const std::wstring urls[] = {server.Url(L"missing"), server.Url(L"busy"), server.Url(L"moved"), server.Url(L"cut"),
                                 RefusedUrl(L"version")};
    for (const std::wstring& url : urls) {
        std::wstring text = L"unchanged";
        EXPECT_EQ(fetcher.FetchText(url, text), HttpFetcher::kFailed) << url;
        EXPECT_TRUE(text == L"unchanged") << url;
    }
}

TEST_F(HttpFetcherTest, DownloadOf25000BytesPostsProgressPerReadAndStartsAgainAtZero) {
    const std::string body = Pattern(25000);
    server.Serve(L"package.zip", body);
    const std::wstring path = scratch.Wide() + L"package.zip";

    EXPECT_EQ(fetcher.FetchToFile(server.Url(L"package.zip"), path, recorder.Handle()), HttpFetcher::kDone);
    EXPECT_EQ(ReadWholeFile(path), body);
    // 25000 bytes come in reads of 10240, 10240 and 4520. After the fixed 2, 8 and 10, the reads
    // give 55, 100 and 145, and 145 is held at 100. Exactly five values are posted, so 100 appears
    // only once.
    EXPECT_EQ(PostedProgress(), (Progress{2, 8, 10, 55, 100}));  // the third read's 145 stops at 100
    EXPECT_EQ(fetcher.lastProgress, 100);

    EXPECT_EQ(fetcher.FetchToFile(server.Url(L"package.zip"), path, recorder.Handle()), HttpFetcher::kDone);
    // A second download first posts 0 and then repeats the same sequence. Each post carries wParam
    // 0.
    EXPECT_EQ(PostedProgress(), (Progress{2, 8, 10, 55, 100, 0, 2, 8, 10, 55, 100}));
    for (const auto& m : recorder.Received(kFetchProgressMessage)) {
        EXPECT_EQ(m.wParam, 0u);
    }
}

TEST_F(HttpFetcherTest, ShortOrUnmeasuredBodiesPostOnlyTheFixedSteps) {
    struct Case {
        const wchar_t* name;
        std::string body;
        bool withLength;
    };
    const Case cases[] = {
        {L"empty", "", true},
        {L"small", Pattern(10239), true},
        {L"unmeasured", Pattern(25000), false},  // no Content-Length: no per-read values
    };
    for (const Case& c : cases) {
        server.Serve(c.name, c.body);
        if (!c.withLength) {
            // The empty .nolength entry makes the server send no Content-Length for this body.
            server.Serve(std::wstring(c.name) + L".nolength", "");
        }
        HttpFetcher fresh;
        MessageRecorder window;
        const std::wstring path = scratch.Wide() + c.name;
        EXPECT_EQ(fresh.FetchToFile(server.Url(c.name), path, window.Handle()), HttpFetcher::kDone) << c.name;
        EXPECT_TRUE(FileExists(path)) << c.name;
        EXPECT_EQ(ReadWholeFile(path), c.body) << c.name;
        window.Pump();
        // An empty body, a 10239-byte body (under one 10240-byte read) and a body of unknown
        // length all give only the fixed steps and a final 100.
        EXPECT_EQ(window.LParams(kFetchProgressMessage), (Progress{2, 8, 10, 100})) << c.name;
    }
}

TEST_F(HttpFetcherTest, WithoutAWindowNothingIsPostedAnywhere) {
    server.Serve(L"package.zip", Pattern(25000));
    const std::wstring path = scratch.Wide() + L"package.zip";
    EXPECT_EQ(fetcher.FetchToFile(server.Url(L"package.zip"), path, nullptr), HttpFetcher::kDone);
    EXPECT_EQ(ReadWholeFile(path).size(), 25000u);
    // A post to no window would land in this thread's queue.
    MSG msg;
    // A post to a null window would go to this thread's queue, so an empty queue shows that
    // nothing was posted.
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, kFetchProgressMessage, kFetchProgressMessage, PM_REMOVE));
    // Without a window, lastProgress stays at 0 even though the download succeeded.
    EXPECT_EQ(fetcher.lastProgress, 0);
}

TEST_F(HttpFetcherTest, AnExistingFileIsReplacedOnlyOnceTheServerAnsweredWithSuccess) {
    server.Serve(L"missing.status", "404");
    server.Serve(L"busy", "error page");
    server.Serve(L"busy.status", "500");
    struct Case {
        std::wstring url;
        bool fileKept;
    };
    const Case cases[] = {
        {RefusedUrl(L"package.zip"), true},
        {server.Url(L"missing"), true},
        {server.Url(L"busy"), true},
    };
    const std::wstring path = scratch.Wide() + L"package.zip";
    for (const Case& c : cases) {
        // The earlier file is written again for each case, so every failure starts with an
        // existing file to keep.
        ASSERT_TRUE(WriteTextFile(path, "earlier package"));
        EXPECT_EQ(fetcher.FetchToFile(c.url, path, recorder.Handle()), HttpFetcher::kFailed) << c.url;
        EXPECT_EQ(ReadWholeFile(path), "earlier package") << c.url;
    }
    // Each failure got as far as the root handle (2) and no further; the next download
    // starts again from 0.
    EXPECT_EQ(PostedProgress(), (Progress{2, 0, 2, 0, 2}));
}

TEST_F(HttpFetcherTest, ATransferThatBreaksOffFailsAfterTheOldFileWasDeleted) {
    server.Serve(L"package.zip", Pattern(25000));
    server.Serve(L"package.zip.cut", "5000");
    const std::wstring path = scratch.Wide() + L"package.zip";
    ASSERT_TRUE(WriteTextFile(path, "earlier package"));

    EXPECT_EQ(fetcher.FetchToFile(server.Url(L"package.zip"), path, recorder.Handle()), HttpFetcher::kFailed);
    const std::string partial = ReadWholeFile(path);
    // The server stops after 5000 bytes; the file holds exactly that prefix, so the old content is
    // gone and nothing is doubled.
    EXPECT_EQ(partial.size(), 5000u);
    EXPECT_TRUE(partial == Pattern(25000).substr(0, partial.size()));
    // 55 for the one read, then no final 100.
    EXPECT_EQ(PostedProgress(), (Progress{2, 8, 10, 55}));
}

TEST_F(HttpFetcherTest, ATargetThatCannotBeCreatedFails) {
    server.Serve(L"package.zip", Pattern(100));
    const std::wstring path = scratch.Wide() + L"no such folder\\package.zip";
    EXPECT_EQ(fetcher.FetchToFile(server.Url(L"package.zip"), path, recorder.Handle()), HttpFetcher::kFailed);
    EXPECT_FALSE(FileExists(path));
    // The posts stop after 8, so the target file is opened between the 8 step and the 10 step.
    EXPECT_EQ(PostedProgress(), (Progress{2, 8}));
}

// The updater's own line says only that a fetch failed; the fetch says why, with the
// internet client's error where there is one.
TEST_F(HttpFetcherTest, EachFailureIsLoggedWithItsCauseAndASuccessNotAtAll) {
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    server.Serve(L"version", "1.0.0.3");
    server.Serve(L"missing.status", "404");
    server.Serve(L"cut", Letters(60));
    server.Serve(L"cut.cut", "30");
    server.Serve(L"huge", std::string(1 << 20, '1'));
    server.Serve(L"unannounced", Pattern(1 << 20));
    server.Serve(L"unannounced.nolength", "");
    struct Case {
        std::wstring url;
        std::string logged;  // in the line after "fetch URL: "
    };
    const Case cases[] = {
        {RefusedUrl(L"version"), "not opened: error 12029"},
        {server.Url(L"missing"), "answered with status 404"},
        {server.Url(L"cut"), "ended after 30 of 60 bytes"},
        {server.Url(L"huge"), "1048576 bytes or more, over the limit of 64"},
        {server.Url(L"unannounced"), " bytes or more, over the limit of 64"},  // known only once read
    };
    std::wstring text;
    ASSERT_EQ(fetcher.FetchText(server.Url(L"version"), text), HttpFetcher::kDone);
    for (const Case& c : cases) {
        EXPECT_EQ(fetcher.FetchText(c.url, text), HttpFetcher::kFailed);
    }
    const std::wstring noFolder = scratch.Wide() + L"no such folder\\package.zip";
    EXPECT_EQ(fetcher.FetchToFile(server.Url(L"version"), noFolder, nullptr), HttpFetcher::kFailed);

    const std::vector<std::string> lines = LogTexts(logFolder.Path() / "Thermolyx.log");
    // One line for each failed text fetch plus one for the failed download, and none for the
    // successful first fetch.
    ASSERT_EQ(lines.size(), std::size(cases) + 1) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string start = "fetch " + Base::EncodeUtf8(cases[i].url) + ": ";
        EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(cases[i].logged, start.size()), std::string::npos) << lines[i];
    }
    // Error 3 is ERROR_PATH_NOT_FOUND, since the folder does not exist.
    const std::string created = "fetch " + Base::EncodeUtf8(server.Url(L"version")) + ": " +
                                Base::EncodeUtf8(noFolder) + " not created: error 3: ";
    EXPECT_EQ(lines.back().rfind(created, 0), 0u) << lines.back();
}

// Limits: what a hostile or broken server can no longer do to the worker.

using Clock = std::chrono::steady_clock;

// Short enough for a test; the program's own are seconds to tens of seconds.
FetchLimits QuickLimits() {
    // Each limit is set below the receive times a case needs: the 8-byte trickle takes 3.2 s
    // against a 2 s text deadline. The 30000-byte file cap lets 30000 bytes through and refuses
    // 30001.
    FetchLimits limits;
    limits.connectTimeoutMs = 2'000;
    limits.receiveTimeoutMs = 1'500;
    limits.textDeadlineMs = 2'000;
    limits.fileBytes = 30'000;
    return limits;
}

TEST_F(HttpFetcherTest, TextBeyondItsLimitFailsWithoutFailingTheProcess) {
    struct Case {
        const wchar_t* name;
        std::string body;
        bool announced;
    };
    const Case cases[] = {
        {L"huge", std::string(1 << 20, '1'), true},  // a 1 MB "version" file
        {L"unannounced", Pattern(1 << 20), false},   // the same, the length known only by reading
        {L"one over", std::string(65, '9'), true},
    };
    for (const Case& c : cases) {
        server.Serve(c.name, c.body);
        if (!c.announced) {
            server.Serve(std::wstring(c.name) + L".nolength", "");
        }
        std::wstring text = L"unchanged";
        EXPECT_EQ(fetcher.FetchText(server.Url(c.name), text), HttpFetcher::kFailed) << c.name;
        EXPECT_TRUE(text == L"unchanged") << c.name;
    }
    server.Serve(L"exactly", std::string(64, '7'));
    std::wstring text;
    EXPECT_EQ(fetcher.FetchText(server.Url(L"exactly"), text), HttpFetcher::kDone);
    EXPECT_EQ(text.size(), 64u);
}

TEST_F(HttpFetcherTest, AVersionServerThatTricklesIsLeftByTheTextDeadline) {
    HttpFetcher quick(QuickLimits());
    // A valid text that takes 3.2 s, each byte well within the receive limit: only the
    // 2-second deadline refuses it (Wine's client returns it whole at the end).
    server.Serve(L"trickled", "1.0.0.10");
    server.Serve(L"trickled.slow", "1 400");
    std::wstring text = L"unchanged";
    const auto start = Clock::now();
    EXPECT_EQ(quick.FetchText(server.Url(L"trickled"), text), HttpFetcher::kFailed);
    EXPECT_TRUE(text == L"unchanged");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpFetcherTest, AServerThatStallsIsLeftByTheReceiveLimit) {
    if (RunningUnderWine()) {
        // Seen here: Wine 8's client takes the receive time-out option but never applies
        // it; a stalled read waited 120 s, until the test server gave up.
        GTEST_SKIP() << "Wine's internet client ignores INTERNET_OPTION_RECEIVE_TIMEOUT";
    }
    HttpFetcher quick(QuickLimits());
    server.Serve(L"stalled", "1.0.0.10");
    server.Serve(L"stalled.stall", "");
    for (const wchar_t* name : {L"stalled"}) {
        std::wstring text = L"unchanged";
        const auto start = Clock::now();
        EXPECT_EQ(quick.FetchText(server.Url(name), text), HttpFetcher::kFailed) << name;
        const auto took = Clock::now() - start;
        EXPECT_TRUE(text == L"unchanged") << name;
        // The 1.5 s receive limit should end the fetch long before this 6 s bound; the connect
        // limit is also inside it.
        EXPECT_LT(took, std::chrono::seconds(6)) << name;
    }
    // A download that stalls ends at the receive limit too.
    server.Serve(L"package.zip", Pattern(20000));
    server.Serve(L"package.zip.stall", "");
    const auto start = Clock::now();
    EXPECT_EQ(quick.FetchToFile(server.Url(L"package.zip"), scratch.Wide() + L"package.zip", nullptr),
              HttpFetcher::kFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
}

TEST_F(HttpFetcherTest, ADownloadLargerThanItsCapIsRefused) {
    HttpFetcher capped(QuickLimits());  // 30,000 bytes
    server.Serve(L"fits.zip", Pattern(30000));
    server.Serve(L"announced.zip", Pattern(30001));
    server.Serve(L"unannounced.zip", Pattern(50000));
    server.Serve(L"unannounced.zip.nolength", "");
    EXPECT_EQ(capped.FetchToFile(server.Url(L"fits.zip"), scratch.Wide() + L"fits.zip", nullptr), HttpFetcher::kDone);
    EXPECT_EQ(ReadWholeFile(scratch.Wide() + L"fits.zip").size(), 30000u);

    EXPECT_EQ(capped.FetchToFile(server.Url(L"announced.zip"), scratch.Wide() + L"announced.zip", nullptr),
              HttpFetcher::kFailed);
    // With a Content-Length over the cap, the fetch fails before the file is created.
    EXPECT_FALSE(FileExists(scratch.Wide() + L"announced.zip")) << "refused before anything is written";
    EXPECT_EQ(capped.FetchToFile(server.Url(L"unannounced.zip"), scratch.Wide() + L"unannounced.zip", nullptr),
              HttpFetcher::kFailed);
    // Without a length the excess is found only while reading, so a partial file may exist, but it
    // never holds more than the cap.
    EXPECT_LE(ReadWholeFile(scratch.Wide() + L"unannounced.zip").size(), 30000u) << "nothing past the cap";
}

TEST_F(HttpFetcherTest, StopCutsASlowDownloadShortAndEveryLaterFetch) {
    server.Serve(L"package.zip", Pattern(200000));
    // 80 KB/s: a slow line. Wine's client fills each 10,240-byte read before it
    // returns, so a stop takes effect within one read's time there.
    server.Serve(L"package.zip.slow", "4000 50");
    server.Serve(L"version", "1.0.0.10");
    const std::wstring path = scratch.Wide() + L"package.zip";
    std::future<int> download = std::async(
        std::launch::async, [&] { return fetcher.FetchToFile(server.Url(L"package.zip"), path, recorder.Handle()); });
    // 2, 8, 10, then values per read: the body is under way.
    ASSERT_TRUE(WaitUntil([&] { return PostedProgress().size() >= 5; })) << "the download is under way";
    const auto stop = Clock::now();
    fetcher.Stop();
    ASSERT_EQ(download.wait_for(std::chrono::milliseconds(1000)), std::future_status::ready)
        << "ended within the worker's stop wait";
    EXPECT_EQ(download.get(), HttpFetcher::kStopped);
    EXPECT_LT(Clock::now() - stop, std::chrono::milliseconds(1000));
    EXPECT_EQ(fetcher.running, 0);

    std::wstring text = L"unchanged";
    // Stop stays in effect: a later fetch returns kStopped at once and leaves the text unchanged.
    EXPECT_EQ(fetcher.FetchText(server.Url(L"version"), text), HttpFetcher::kStopped);
    EXPECT_TRUE(text == L"unchanged");
}

TEST_F(HttpFetcherTest, FetchBytesKeepsABinaryBodyWhole) {
    // Pattern's byte 0 is zero, so FetchText would cut the body there; FetchBytes has to keep all
    // 64 bytes.
    const std::string signature = Pattern(64);  // zeros among the bytes
    server.Serve(L"package.zip.sig", signature);
    std::string bytes = "unchanged";
    EXPECT_EQ(fetcher.FetchBytes(server.Url(L"package.zip.sig"), bytes), HttpFetcher::kDone);
    EXPECT_EQ(bytes, signature);
    bytes = "unchanged";
    EXPECT_EQ(fetcher.FetchBytes(server.Url(L"missing.sig"), bytes), HttpFetcher::kFailed);
    EXPECT_EQ(bytes, "unchanged");
}

// The system's proxy flag, as the fetcher is told it.
class ProxyStateFetcher : public HttpFetcher {
public:
    explicit ProxyStateFetcher(DWORD state) : state_(state) {}

protected:
    DWORD ConnectedState() const override { return state_; }

private:
    DWORD state_;
};

TEST_F(HttpFetcherTest, BothProxyChoicesReachTheServer) {
    server.Serve(L"version", "1.0.0.12");
    // The three states are a LAN with the proxy flag, a LAN without it, and no connection flags at
    // all.
    for (const DWORD state :
         {DWORD{INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY}, DWORD{INTERNET_CONNECTION_LAN}, DWORD{0}}) {
        ProxyStateFetcher proxied(state);
        std::wstring text;
        EXPECT_EQ(proxied.FetchText(server.Url(L"version"), text), HttpFetcher::kDone) << std::hex << state;
        EXPECT_EQ(text, L"1.0.0.12") << std::hex << state;
    }
}

// A disk that fills up, or a file system that gives up, half-way through a download.
class WriteFailsAfter : public HttpFetcher {
public:
    explicit WriteFailsAfter(int goodPieces) : goodPieces_(goodPieces) {}

protected:
    bool WritePiece(HANDLE file, const char* piece, DWORD size) override {
        // The decrement happens after the comparison, so the first goodPieces writes pass on to
        // the real write and every later write fails without writing; with 2, the first two pieces
        // are written and the third fails.
        return goodPieces_-- > 0 && HttpFetcher::WritePiece(file, piece, size);
    }

private:
    int goodPieces_;
};

TEST_F(HttpFetcherTest, AWriteThatFailsAfterTheFileWasCreatedFails) {
    server.Serve(L"package.zip", Pattern(25000));
    for (const int goodPieces : {0, 1, 2}) {
        const std::wstring path = scratch.Wide() + L"package-" + std::to_wstring(goodPieces) + L".zip";
        WriteFailsAfter failing(goodPieces);
        EXPECT_EQ(failing.FetchToFile(server.Url(L"package.zip"), path, nullptr), HttpFetcher::kFailed) << goodPieces;
        EXPECT_TRUE(FileExists(path));
        // Each good piece is one 10240-byte read, and 0 good pieces still leave an empty file.
        EXPECT_EQ(ReadWholeFile(path).size(), static_cast<std::size_t>(goodPieces) * 10240u) << goodPieces;
    }
}

TEST(UniqueInternetHandle, ClosesOnceAndKeepsTheCallersLastError) {
    HINTERNET raw = ::InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(raw, nullptr);
    {
        Thermolyx::UniqueInternetHandle first(raw);
        Thermolyx::UniqueInternetHandle second(std::move(first));
        // Moving leaves the source empty, so only second closes the handle.
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Get(), raw);
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    // Closing the handle when second goes out of scope leaves the last error the caller set
    // unchanged.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    char agent[32] = {};
    DWORD size = sizeof(agent);
    EXPECT_FALSE(::InternetQueryOptionA(raw, INTERNET_OPTION_USER_AGENT, agent, &size)) << "the handle is closed";
}

}  // namespace
