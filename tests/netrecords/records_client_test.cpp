// The records client against the real records server, started by the test on a free port with
// a database of its own and the data this build made: an upload kept and ranked, refusals shown
// with the server's reason, a server that is not there reported in one line without holding the
// caller, the top list read and drawn, and a run downloaded, verified here and kept for watching.
#include <allegro.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "base/game_folders.h"
#include "datafiles/replay_file.h"
#include "netrecords/records_client.h"
#include "options/records_options.h"
#include "netrecords/world_records.h"
#include "pages/records_page.h"
#include "replay/ghost_path.h"
#include "replay/run_saving.h"
#include "support/screens_fixture.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the whole replay file kept with the sources for the given course; for example, course 1
// reads tests/replays/course-1.gdr. If the file cannot be opened, the result is an empty string
// rather than an error.
std::string goldenRide(int course) {
    std::ifstream in(std::string(GD_SOURCE_DIR) + "/tests/replays/course-" + std::to_string(course) + ".gdr",
                     std::ios::binary);
    std::ostringstream bytes;
    // Streaming the file buffer copies every byte of the binary file, so the replay reaches the
    // server unchanged.
    bytes << in.rdbuf();
    return bytes.str();
}

// Polls as a page does, every 10 ms, until the answer comes or `limitMs` passes.
bool awaitAnswer(RecordsClient& client, NetAnswer& answer, int limitMs = 15000) {
    // The deadline is on the steady clock, so a change of wall time can neither stretch nor cut
    // the wait. With the default 15000 ms, a request that hangs fails the test after 15 s instead
    // of holding it.
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < end) {
        // True means an answer is in. False means the request is still out, and the loop sleeps 10
        // ms before asking again, so a timed-out wait returns false after at most about limitMs
        // plus one sleep.
        if (client.poll(answer)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A port nothing listens on: bound, read back and closed again.
int closedPort() {
    // Binding port 0 on loopback lets the system pick a free port, and getsockname reads which one
    // it was. Closing without ever listening gives the port back, so a connection to it is
    // refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    // getsockname gives the port in network byte order; ntohs turns it into the number written in
    // the address.
    return ntohs(a.sin_port);
}

// Each test gets its own temp dir, game folders and server process. SetUp starts the server and
// learns its address from the log. TearDown stops the server and resets the global options and
// folders the tests change.
class RecordsClientTest : public ScreenTest {
protected:
    // Holds the player's files, the server's log and the server's database, all for this one test.
    ScopedTempDir dir;
    // The forked server's pid, or 0 when none was started, so TearDown only signals a child that
    // exists.
    pid_t server = 0;
    // The host:port the server said it listens on; it stays empty until that line shows up in the
    // log.
    std::string address;

    void SetUp() override {
        // The game's folders on the data this build made, the player's files in the temp dir.
        FolderRequest request;
        request.dataDir = builtDataDir();
        request.userDir = dir.path();
        GameFolders folders;
        // An empty string means the folders were accepted; any other text is the reason, and it
        // fails the setup.
        ASSERT_EQ(chooseGameFolders(request, FolderEnvironment::current(), folders), "");
        setGameFolders(folders);
        // The records options are global, so they go back to their defaults before each test and
        // no server, player or key carries over from another test.
        recordsOptions() = RecordsOptions();

        const std::string log = dir.path() + "/server.log";
        // The child becomes the server, and the parent goes on to wait for its port.
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            // The child sends stdout and then stderr to the log, so both the port line and any
            // failure messages land where the parent reads them. If the redirection fails, the
            // child exits with 127 without starting the server.
            FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (!out || dup2(fileno(stdout), 2) < 0) _exit(127);
            const std::string database = "sqlite:" + dir.path() + "/records.db";
            const std::string data = builtDataDir();
            execl(GD_RECORDS_SERVER, GD_RECORDS_SERVER, "--datadir", data.c_str(), "--listen", "127.0.0.1:0",
                  "--database", database.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves without running the handlers and gtest
            // state the child inherited from the parent.
            _exit(127);
        }
        // Its first line names the port it took.
        for (int i = 0; i < 200 && address.empty(); ++i) {
            // The log is opened afresh on each try because the child may not have written it yet.
            // Up to 200 tries, 50 ms apart, give the server about 10 s to start.
            std::ifstream in(log);
            std::string line;
            std::getline(in, line);
            const size_t at = line.find("listening on 127.0.0.1:");
            if (at != std::string::npos) {
                // The address runs from just after "listening on " up to the next comma; when
                // there is no comma, find gives npos and substr takes the rest of the line.
                const size_t start = at + std::string("listening on ").size();
                address = line.substr(start, line.find(',', start) - start);
            }
            if (address.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // If no address was found, the server's log is printed so its own reason shows in the test
        // output.
        ASSERT_FALSE(address.empty()) << dir.readFile("server.log");
    }

    void TearDown() override {
        if (server > 0) {
            // SIGTERM asks the server to stop, and waitpid reaps it, so no server process is left
            // running after the test.
            kill(server, SIGTERM);
            int status = 0;
            waitpid(server, &status, 0);
        }
        recordsOptions() = RecordsOptions();
        // The folders go back to empty, so nothing later points at this test's temp dir.
        setGameFolders(GameFolders());
        ScreenTest::TearDown();
    }

    // Runs one upload on a fresh client and waits for its answer. A request that does not start,
    // or never answers, is marked as a failure here, and a default answer is returned.
    NetAnswer upload(const std::string& player, const std::string& key, const std::string& bytes) {
        RecordsClient client;
        NetAnswer answer;
        EXPECT_TRUE(client.upload(address, player, key, bytes));
        EXPECT_TRUE(awaitAnswer(client, answer));
        return answer;
    }
};

TEST_F(RecordsClientTest, AnUploadIsRankedAndTheTopListHasIt) {
    // On a fresh database the first run kept is rank 1 and run 1, as the expected line spells out.
    const NetAnswer first = upload("Juno", "juno-secret-key", goldenRide(1));
    EXPECT_TRUE(first.ok) << first.line;
    EXPECT_EQ(first.job, NetJob::UPLOAD);
    EXPECT_EQ(first.rank, 1);
    EXPECT_EQ(first.line, "Uploaded: world rank 1 (run 1)");

    RecordsClient client;
    NetAnswer list;
    ASSERT_TRUE(client.topList(address, 1));
    ASSERT_TRUE(awaitAnswer(client, list));
    ASSERT_TRUE(list.ok) << list.line;
    ASSERT_EQ(list.records.size(), 1u);
    EXPECT_EQ(list.records[0].player, "Juno");
    // The listed time is the one stored in the course 1 ride that was uploaded.
    EXPECT_EQ(list.records[0].time, 3087);
    EXPECT_EQ(list.records[0].rank, 1);
    EXPECT_EQ(list.course, 1);

    // The same client takes a second request once the first answer has been polled. Course 2 has
    // no runs, so its list comes back ok and empty rather than as a failure.
    ASSERT_TRUE(client.topList(address, 2));
    ASSERT_TRUE(awaitAnswer(client, list));
    EXPECT_TRUE(list.ok) << list.line;
    EXPECT_TRUE(list.records.empty());
}

TEST_F(RecordsClientTest, RefusalsShowTheServersReasonInOneLine) {
    // A run whose stored time was cut: well formed, but the ride does not come to it.
    std::string bytes = goldenRide(1);
    // The golden ride is decoded so its summary can be changed and then encoded again.
    auto replay = std::make_unique<Replay>();
    std::string detail;
    ASSERT_EQ(decodeReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *replay, detail), ReplayStatus::OK);
    // Cutting the stored time by 500 keeps the file well formed, but it now claims a faster run
    // than its ride reaches, so only riding it on the server can find that out.
    replay->summary.time -= 500;
    const std::vector<uint8_t> forged = encodeReplay(*replay);

    // Each case gives what is wrong, what is sent, and text the refusal must contain. Where the
    // server's wording is not fixed, the case checks only the prefix.
    struct Case {
        const char* what;
        std::string player, key, body, reason;
    } cases[] = {
        {"a forged time", "Juno", "juno-secret-key", std::string(forged.begin(), forged.end()), "does not ride as recorded"},
        {"no replay", "Juno", "juno-secret-key", "not a replay", "The server refused: "},
        {"a short key", "Juno", "short", goldenRide(1), "The server refused: "},
    };
    for (const Case& c : cases) {
        const NetAnswer a = upload(c.player, c.key, c.body);
        EXPECT_FALSE(a.ok) << c.what;
        // rfind from position 0 checks that the line starts with the prefix; a line that has the
        // prefix somewhere else fails.
        EXPECT_EQ(a.line.rfind("The server refused: ", 0), 0u) << c.what << ": " << a.line;
        EXPECT_NE(a.line.find(c.reason), std::string::npos) << c.what << ": " << a.line;
        // A reason sent by the server must not break the single line the page shows.
        EXPECT_EQ(a.line.find('\n'), std::string::npos) << c.what;
    }
    // The name is claimed by the first key it was kept under.
    ASSERT_TRUE(upload("Tali", "tali-secret-key", goldenRide(1)).ok);
    // The same name under a different key is refused, even though the run itself is valid.
    const NetAnswer stolen = upload("Tali", "someone-else-key", goldenRide(1));
    EXPECT_FALSE(stolen.ok);
    EXPECT_NE(stolen.line.find("The server refused: "), std::string::npos) << stolen.line;
}

TEST_F(RecordsClientTest, AServerThatIsNotThereIsOneLineAndNeverHoldsTheCaller) {
    // Nothing listens: refused at once.
    const std::string down = "127.0.0.1:" + std::to_string(closedPort());
    RecordsClient client;
    NetAnswer answer;
    auto start = Clock::now();
    // upload returns as soon as the request is handed to its thread; the 50 ms check below shows
    // that connecting does not happen inside the call.
    ASSERT_TRUE(client.upload(down, "Juno", "juno-secret-key", goldenRide(1)));
    const auto started = Clock::now() - start;
    EXPECT_LT(started, std::chrono::milliseconds(50)) << "the request runs on its own thread";
    EXPECT_TRUE(client.busy());
    // While busy is true, a second request is turned away with false.
    EXPECT_FALSE(client.upload(down, "Juno", "juno-secret-key", "x")) << "one request at a time";
    ASSERT_TRUE(awaitAnswer(client, answer));
    const auto took = Clock::now() - start;
    EXPECT_FALSE(answer.ok);
    // The failure line starts with the address that was tried, followed by the reason after ": ".
    EXPECT_EQ(answer.line.rfind("No answer from " + down + ": ", 0), 0u) << answer.line;
    EXPECT_LT(took, std::chrono::seconds(2)) << answer.line;
    // answer.seconds is the client's own measure of the request, printed only to the test log.
    std::printf("a refused connection was reported after %.3f s: %s\n", answer.seconds, answer.line.c_str());

    // A server that takes the connection and never answers: the read timeout ends it.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    const std::string silent = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    // The checks below treat 400 ms as the read timeout, so the answer must come after about 0.4 s
    // and before the 2000 ms limit.
    RecordsClient quick(NetTimeouts{2000, 400});
    start = Clock::now();
    ASSERT_TRUE(quick.topList(silent, 1));
    int polls = 0;
    Clock::duration longestPoll{};
    // The test polls by hand so it can time each poll; the 10 s cap keeps a hung client from
    // holding the test.
    while (Clock::now() - start < std::chrono::seconds(10)) {
        const auto before = Clock::now();
        const bool came = quick.poll(answer);
        // The slowest single poll is kept. Staying under 5 ms shows that poll only checks for a
        // finished answer and never waits on the network.
        longestPoll = std::max(longestPoll, Clock::now() - before);
        if (came) break;
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.line.rfind("No answer from " + silent + ": ", 0), 0u) << answer.line;
    // The window of 0.35 to 1.5 s is the 0.4 s read timeout with slack, still short of 2 s.
    EXPECT_GT(seconds, 0.35);
    EXPECT_LT(seconds, 1.5);
    // With 10 ms sleeps, more than 5 polls means the caller kept running for at least about 50 ms
    // while the request waited.
    EXPECT_GT(polls, 5) << "the caller went on polling all along";
    EXPECT_LT(longestPoll, std::chrono::milliseconds(5)) << "a poll never waits on the network";
    std::printf("a silent server was reported after %.3f s (read timeout 0.4 s): %s\n", seconds, answer.line.c_str());
    // And with the game's own timeouts: five seconds of silence, then the line.
    RecordsClient game;
    NetAnswer late;
    const auto gameStart = Clock::now();
    ASSERT_TRUE(game.topList(silent, 1));
    // A 10 s limit still leaves room over the five seconds expected.
    ASSERT_TRUE(awaitAnswer(game, late, 10000));
    const double gameSeconds = std::chrono::duration<double>(Clock::now() - gameStart).count();
    EXPECT_GT(gameSeconds, 4.9) << late.line;
    EXPECT_LT(gameSeconds, 6.0) << late.line;
    std::printf("with the game's timeouts a silent server was reported after %.3f s\n", gameSeconds);
    // The silent socket stays open until here, so both requests to it connect.
    close(s);

    // A bad address is answered at once, without a thread.
    RecordsClient bad;
    // An https address is refused inside the call, which returns false. Even so, an answer is
    // ready at the first poll, so the page shows this reason the same way as a network failure.
    EXPECT_FALSE(bad.topList("https://example.org", 1));
    ASSERT_TRUE(bad.poll(answer));
    EXPECT_NE(answer.line.find("only http://"), std::string::npos) << answer.line;
}

// A world view with the records options pointing at the server, polled as the page polls it.
void pollUntil(WorldRecords& world, const std::function<bool()>& done) {
    // Calls poll every 10 ms, as a page does, until done holds or 20 s pass. Which of the two
    // happened is left to the test's checks.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < end) {
        world.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST_F(RecordsClientTest, TheWorldViewListsDrawsDownloadsAndVerifiesARun) {
    // The world view works from the global records options, so setting them here points it at this
    // test's server and player.
    recordsOptions().server = address;
    recordsOptions().player = "Juno";
    recordsOptions().key = "juno-secret-key";
    // The kept best run goes up from the player's replays folder.
    dir.writeFile("replays/best-1.gdr", goldenRide(1));
    ASSERT_EQ(bestReplayPath(1), dir.path() + "/replays/best-1.gdr");
    WorldRecords world;
    world.upload(1);
    // The wait also ends on a refusal line, so a refusal shows at once in the check below.
    pollUntil(world, [&] { return world.line.rfind("Uploaded", 0) == 0 || world.line.rfind("The server", 0) == 0; });
    EXPECT_EQ(world.line, "Uploaded: world rank 1 (run 1)");
    world.upload(2);
    // Course 2 has no best file, so the line is set at once and nothing is sent; that is why no
    // polling is needed here.
    EXPECT_EQ(world.line, "Course 2 has no kept best run to upload");

    world.showCourse(1);
    // The lists are indexed from 0, so course 1 is slot 0; the wait ends when that list has come
    // in.
    pollUntil(world, [&] { return world.listed[0]; });
    ASSERT_EQ(world.lists[0].size(), 1u) << world.line;
    EXPECT_EQ(world.lists[0][0].player, "Juno");

    // Drawn: the lit line, the name and the Watch label stand on the first row.
    prepareScreen(1024, 768);
    BITMAP* buffer = display().backBuffer;
    ASSERT_TRUE(registerFonts());
    clear_to_color(buffer, makecol(255, 255, 255));
    drawWorldView(buffer, world);
    // Counts the pixels in x1..x2-1 by y1..y2-1 that are exactly the given colour.
    auto inked = [&](int x1, int y1, int x2, int y2, int colour) {
        int count = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) count += getpixel(buffer, x, y) == colour;
        return count;
    };
    // More than 20 lit pixels in the name box and more than 20 around the Watch column show that
    // both are drawn on the first row.
    const int lit = makecol(40, 110, 200);
    EXPECT_GT(inked(170, WORLD_FIRST_ROW_Y, 400, WORLD_FIRST_ROW_Y + 30, lit), 20) << "the player's name";
    EXPECT_GT(inked(WORLD_WATCH_X - 50, WORLD_FIRST_ROW_Y, WORLD_WATCH_X + 50, WORLD_FIRST_ROW_Y + 30, lit), 20);
    // No pixel of colour 0 may appear in the second row's box, which stops 6 pixels short of the
    // row after it, so nothing is drawn below the one record.
    EXPECT_EQ(inked(170, WORLD_FIRST_ROW_Y + WORLD_ROW_SPACING, 900, WORLD_FIRST_ROW_Y + 2 * WORLD_ROW_SPACING - 6, 0), 0)
        << "one run, one row";
    int column = -1;
    // worldRowAt maps a screen point to a row and writes the column to its out parameter. A point
    // 10 px into the first row at the Watch x gives row 0 and column 1.
    EXPECT_EQ(worldRowAt(WORLD_WATCH_X, WORLD_FIRST_ROW_Y + 10, column), 0);
    EXPECT_EQ(column, 1);

    world.selected = 0;
    // With false, the fetched run is marked for watching; verifiedForRace stays false, while true
    // below sets it.
    world.fetchSelected(false);
    // The wait ends on either a verified run or a "does not" failure line, so a failed check stops
    // the wait with its own line.
    pollUntil(world, [&] { return world.verifiedRun != nullptr || world.line.find("does not") != std::string::npos; });
    ASSERT_TRUE(world.verifiedRun) << world.line;
    EXPECT_EQ(world.verifiedId, 1);
    EXPECT_EQ(world.verifiedRun->summary.time, 3087);
    EXPECT_EQ(world.line, "Run 1 verified here");
    EXPECT_FALSE(world.verifiedForRace);
    // Once the run is checked, world-1.gdr is gone from replays; only the decoded run in
    // verifiedRun remains.
    EXPECT_FALSE(dir.exists("replays/world-1.gdr")) << "the downloaded file is only kept while it is checked";

    // Asked for to race: the same run, marked for the race, and its ghost can be worked out.
    world.verifiedRun.reset();
    world.fetchSelected(true);
    pollUntil(world, [&] { return world.verifiedRun != nullptr || world.line.find("does not") != std::string::npos; });
    ASSERT_TRUE(world.verifiedRun) << world.line;
    EXPECT_TRUE(world.verifiedForRace);
    GhostPath path;
    // Building a ghost for course 1 up to the run's own time gives READY and some poses, so the
    // downloaded run can be raced.
    EXPECT_EQ(ghostOfReplay(*world.verifiedRun, 1, world.verifiedRun->summary.time, path), GhostSource::READY);
    EXPECT_FALSE(path.poses.empty());
}

TEST_F(RecordsClientTest, ADownloadThatIsNoReplayOrAListThatIsNoJsonIsOneLine) {
    // A server of our own that answers with rubbish where a replay and a list should be.
    httplib::Server rubbish;
    rubbish.Get(R"(/runs/(\d+)\.gdr)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "application/octet-stream");
    });
    rubbish.Get(R"(/api/courses/(\d+)/records)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("[{\"rank\": 1, \"player\": ", "application/json");
    });
    // bind_to_any_port picks a free loopback port, and listen_after_bind runs on its own thread so
    // the test can drive the client meanwhile.
    const int port = rubbish.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { rubbish.listen_after_bind(); });
    recordsOptions().server = "127.0.0.1:" + std::to_string(port);

    WorldRecords world;
    world.showCourse(3);
    pollUntil(world, [&] { return world.line.find("not understood") != std::string::npos; });
    // The parser's reason follows the fixed prefix, and listed stays false, so no half-read list
    // counts as shown.
    EXPECT_EQ(world.line, "the server's answer is not understood: the answer ends early");
    EXPECT_FALSE(world.listed[2]);

    // A record for run 5 is put into course 3's list by hand, since the rubbish server gives no
    // usable list.
    world.lists[2] = {WorldRecord{1, "Juno", 3087, 5}};
    world.fetchSelected(false);
    pollUntil(world, [&] { return world.line.find("no replay") != std::string::npos; });
    // The line names the run id, then gives the decoder's reason after ": ".
    EXPECT_EQ(world.line.rfind("Run 5 is no replay of this game: ", 0), 0u) << world.line;
    EXPECT_FALSE(world.verifiedRun);
    // A download that is no replay leaves no file behind.
    EXPECT_FALSE(dir.exists("replays/world-5.gdr"));
    // stop makes listen_after_bind return, and only then can the serving thread be joined.
    rubbish.stop();
    serving.join();
}

}  // namespace
