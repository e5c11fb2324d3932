// The records server through a real HTTP client: uploads of the golden rides, the leaderboard,
// the files, and a table of hostile uploads that must each be refused with their reason, store
// nothing and leave the server serving.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "base/game_folders.h"
#include "datafiles/replay_file.h"
#include "replay/replay_trust.h"
#include "server/http_front.h"
#include "server/player_key.h"
#include "server/records_api.h"
#include "support/temp_dir.h"

namespace {

// Reads a golden ride file in binary mode, so its bytes come back unchanged. The path joins the
// build's GD_SOURCE_DIR with the course number; for example, course 2 reads
// tests/replays/course-2.gdr.
std::string goldenRide(int course) {
    std::ifstream in(std::string(GD_SOURCE_DIR) + "/tests/replays/course-" + std::to_string(course) + ".gdr",
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The golden ride of course 1 with one thing changed and written back as a well-formed file.
template <typename Change>
std::string forged(Change change, int course = 1) {
    const std::string bytes = goldenRide(course);
    auto replay = std::make_unique<Replay>();
    std::string detail;
    // EXPECT_EQ is used here instead of ASSERT_EQ because gtest's ASSERT macros can only be used
    // in functions that return void. A decode failure is reported, but the change and the encode
    // still run.
    EXPECT_EQ(decodeReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *replay, detail), ReplayStatus::OK);
    change(*replay);
    // Re-encoding turns the change back into a well-formed file. The server's decode therefore
    // accepts it, and any refusal must come from the checks that run after decoding.
    const std::vector<uint8_t> out = encodeReplay(*replay);
    return std::string(out.begin(), out.end());
}

// The recorded times of the golden rides (tests/replays/course-N.expected).
constexpr int32_t GOLDEN_TIME[] = {0, 3087, 5330, 3740, 0};

// Each test gets a fresh temporary folder that holds the game folders and a SQLite record store.
// serve() starts the HTTP front only when a test calls it, so tests that drive RecordsApi directly
// run without a server. TearDown stops a server only if one was started.
class RecordsServer : public ::testing::Test {
protected:
    void SetUp() override {
        // Player keys must be started before the folders and store are set up; the assert ends
        // SetUp if they cannot be.
        ASSERT_TRUE(startPlayerKeys());
        // The game's folders as the server chooses them, on the data this build made.
        FolderRequest request;
        request.dataDir = builtDataDir();
        request.userDir = dir.path();
        GameFolders folders;
        // chooseGameFolders returns an empty string on success; otherwise it returns the reason,
        // which the assert prints.
        ASSERT_EQ(chooseGameFolders(request, FolderEnvironment::current(), folders), "");
        // The chosen folders are set process-wide, so TearDown resets them to a default
        // GameFolders. Without that, the next test could see this test's temporary folder.
        setGameFolders(folders);
        std::string error;
        // The database lives inside the temporary folder, so every test starts with runCount() at
        // 0.
        store = openRecordStore("sqlite:" + dir.path() + "/records.db", error);
        ASSERT_TRUE(store) << error;
    }

    void TearDown() override {
        if (server) {
            // stop() must come before join(), because listen_after_bind() blocks until the server
            // stops. Joining first would hang the test.
            server->stop();
            thread.join();
        }
        setGameFolders(GameFolders());
    }

    void serve(ApiSettings settings = ApiSettings()) {
        api = std::make_unique<RecordsApi>(*store, settings);
        server = std::make_unique<httplib::Server>();
        routeToApi(*server, *api, settings);
        // Binding to port 0 lets the system choose a free port; the returned port is used by the
        // client, and a value of 0 or less means the bind failed.
        port = bindWithLongQueue(*server, "127.0.0.1", 0);
        ASSERT_GT(port, 0);
        // The server listens on its own thread so that the test thread can act as the client.
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(30, 0);
    }

    httplib::Result upload(const std::string& body, const std::string& player = "Juno",
                           const std::string& key = "juno-secret") {
        // By default every upload is sent as Juno with her key. Both headers are sent, and tests
        // override them one at a time.
        httplib::Headers headers = {{"X-Player", player}, {"X-Player-Key", key}};
        return client->Post("/api/runs", headers, body, "application/octet-stream");
    }

    // Members are destroyed in reverse order: the client first, then the server, the api it routes
    // to, the store the api uses, and finally the folder that holds the database.
    ScopedTempDir dir;
    std::unique_ptr<RecordStore> store;
    std::unique_ptr<RecordsApi> api;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(RecordsServer, AVerifiedRunIsStoredRankedListedAndServedBack) {
    serve();
    for (int course = 1; course <= 3; ++course) {
        // The store starts empty and the courses are uploaded in order, so each run's id equals
        // its course. For example, course 2 gets id 2, time 5330 and Location /runs/2.gdr.
        const httplib::Result r = upload(goldenRide(course));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 201) << r->body;
        EXPECT_EQ(r->body, "{\"id\":" + std::to_string(course) + ",\"course\":" + std::to_string(course) +
                               ",\"time\":" + std::to_string(GOLDEN_TIME[course]) + ",\"rank\":1}");
        EXPECT_EQ(r->get_header_value("Location"), "/runs/" + std::to_string(course) + ".gdr");
    }
    // Another player on course 1 with the same ride: the same time, later, so second.
    const httplib::Result second = upload(goldenRide(1), "Tali \"T\" <b>", "tali-secret");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 201) << second->body;
    EXPECT_NE(second->body.find("\"rank\":2"), std::string::npos) << second->body;

    const httplib::Result list = client->Get("/api/courses/1/records?limit=5");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->get_header_value("Content-Type"), "application/json");
    // The expected date is taken from the store's own uploadedAt, so the check does not depend on
    // the clock.
    const std::string date = isoDate(store->records(1, 1)[0].uploadedAt);
    // In the JSON, the quotes in Tali's name are escaped as \", while < and > are left as they
    // are.
    EXPECT_EQ(list->body, "[{\"rank\":1,\"player\":\"Juno\",\"time\":3087,\"id\":1,\"date\":\"" + date +
                              "\"},{\"rank\":2,\"player\":\"Tali \\\"T\\\" <b>\",\"time\":3087,\"id\":4,\"date\":\"" +
                              isoDate(store->records(1, 2)[1].uploadedAt) +
                              "\"}]");
    // With limit=1 only the first row is returned, so the second player's name must be absent.
    const httplib::Result one = client->Get("/api/courses/1/records?limit=1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->body.find("Tali"), std::string::npos);
    // Course 4 has no runs, so the list is an empty JSON array.
    const httplib::Result empty = client->Get("/api/courses/4/records");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->body, "[]");

    const httplib::Result file = client->Get("/runs/2.gdr");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, goldenRide(2));
    EXPECT_EQ(file->get_header_value("Content-Type"), "application/octet-stream");

    const httplib::Result page = client->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("<a href=\"/runs/1.gdr\" download>"), std::string::npos);
    // 3087 hundredths are shown on the page as 30.87 s.
    EXPECT_NE(page->body.find("30.87 s"), std::string::npos);
    // A name is text on the page, never markup.
    EXPECT_NE(page->body.find("Tali &quot;T&quot; &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>"), std::string::npos);
    // Course 4 has no runs, so the page shows its empty-table text.
    EXPECT_NE(page->body.find("No runs yet."), std::string::npos);
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
}

TEST_F(RecordsServer, HostileUploadsAreRefusedWithTheirReasonAndStoreNothing) {
    ApiSettings settings;
    // The table's uploads all come from the one test address. With uploadsPerMinute at 0, refusals
    // in this test come from the checks below and not from a 429.
    settings.uploadsPerMinute = 0;
    serve(settings);
    // The name "Juno" is held by her key from here on.
    ASSERT_EQ(upload(goldenRide(1))->status, 201);
    const std::string golden = goldenRide(2);

    struct Case {
        const char* what;
        std::string body, player, key;
        int status;
        const char* says;
    } cases[] = {
        {"damaged file", golden.substr(0, golden.size() / 2), "Tali", "tali-secret", 422, "damaged"},
        {"not a replay", std::string(3000, 'x'), "Tali", "tali-secret", 422, "not a replay"},
        {"empty body", "", "Tali", "tali-secret", 422, "not a replay"},
        {"5 MB", std::string(5u << 20, 'x'), "Tali", "tali-secret", 413, "at most 4194304 bytes"},
        {"name with a control character", golden, "Ta\x01li", "tali-secret", 400, "printable"},
        {"name with a tab", golden, "Ta\tli", "tali-secret", 400, "printable"},
        {"name too long", golden, std::string(25, 'T'), "tali-secret", 400, "1 to 24"},
        {"no name", golden, "", "tali-secret", 400, "X-Player"},
        {"no key", golden, "Tali", "", 400, "X-Player-Key"},
        {"key too short", golden, "Tali", "short", 400, "8 to 128"},
        {"stolen name", golden, "Juno", "not-junos-key", 409, "belongs to another key"},
        {"practice run", forged([](Replay& r) { r.practice = 1; }), "Tali", "tali-secret", 422, "practice"},
        {"run not finished", forged([](Replay& r) { r.summary.completed = false; }), "Tali", "tali-secret", 422,
         "did not reach the finish"},
    };
    // Every refusal must answer with JSON whose body starts with {"error":" and contains the
    // case's reason. It must also leave runCount() at 1, leave Tali unclaimed, and leave the list
    // route answering 200.
    for (const Case& c : cases) {
        const httplib::Result r = upload(c.body, c.player, c.key);
        ASSERT_TRUE(r) << c.what << ": no answer";
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.what;
        EXPECT_NE(r->body.find(c.says), std::string::npos) << c.what << ": " << r->body;
        // rfind(prefix, 0) == 0 holds only when the body begins with the prefix.
        EXPECT_EQ(r->body.rfind("{\"error\":\"", 0), 0u) << c.what << ": " << r->body;
        EXPECT_EQ(store->runCount(), 1) << c.what << " was stored";
        // keyHash returns an empty optional while no key holds the name.
        EXPECT_FALSE(store->keyHash("Tali")) << c.what << " claimed the name";
        const httplib::Result still = client->Get("/api/courses/1/records");
        ASSERT_TRUE(still) << "the server stopped after " << c.what;
        EXPECT_EQ(still->status, 200);
    }
    // And the right key still works after all that.
    EXPECT_EQ(upload(golden)->status, 201);

    // HTTP trims the spaces around a header's value; a request that reaches the handler some
    // other way still may not name a player with them.
    for (const char* name : {" Tali", "Tali ", " "}) {
        // Calling api->handle directly skips httplib's trimming of header values, so the leading
        // and trailing spaces reach the handler's own name check.
        ApiRequest request;
        request.method = "POST";
        request.path = "/api/runs";
        request.headers = {{"X-Player", name}, {"X-Player-Key", "tali-secret"}};
        request.body = golden;
        const ApiResponse response = api->handle(request);
        EXPECT_EQ(response.status, 400) << "'" << name << "'";
        EXPECT_NE(response.body.find("space"), std::string::npos) << response.body;
    }
    // There are two runs: Juno's course 1 ride from the start and Juno's course 2 ride uploaded
    // after the table.
    EXPECT_EQ(store->runCount(), 2);
}

// Every clock read of the ride, at tick starts and inside ticks, through `f`.
void mapClock(Replay& r, const std::function<int32_t(int32_t)>& f) {
    // The same function is applied to tick clocks and to clock steps, so both kinds of clock
    // reading move together.
    for (ReplayTick& t : r.ticks) t.clock = f(t.clock);
    for (ReplayClockStep& s : r.clockSteps) s.value = f(s.value);
}

// The verifier's forgeries (tests/tools/replay_forgery_test.cpp) made of the golden rides and sent
// as uploads: each is refused with the verifier's own reason, and nothing is kept.
TEST_F(RecordsServer, ForgedRidesAreRefusedWithTheVerifiersReason) {
    ApiSettings settings;
    settings.uploadsPerMinute = 0;
    serve(settings);
    std::string why;
    const InstalledCourse* one = nullptr;
    // Course 1's installed tuning gives the steepness that the "gentler slope" forgery halves.
    ASSERT_TRUE(installedCourse(1, one, why)) << why;
    // Course 4's ride is decoded once to supply another course's ground and objects, and it is
    // also uploaded honestly at the end.
    const std::string courseFour = goldenRide(4);
    auto other = std::make_unique<Replay>();
    ASSERT_EQ(decodeReplay(reinterpret_cast<const uint8_t*>(courseFour.data()), courseFour.size(), *other, why),
              ReplayStatus::OK);

    struct Case {
        const char* what;
        std::string body;
        const char* says;
    } cases[] = {
        {"doctored tuning", forged([](Replay& r) { r.tuning.cvar_mapCheckPointsNeeded = 1; }),
         "ridden on tuning other than the installed course 1's: cvar_mapCheckPointsNeeded is 1 in the replay, 4 installed"},
        {"doctored float tuning", forged([](Replay& r) { r.tuning.cvar_mapGravity *= 1.5f; }), "cvar_mapGravity is"},
        {"course of another course",
         forged([&](Replay& r) {
             // Course 4's height and object arrays are copied over course 1's, while the rest of
             // the ride stays course 1's.
             std::copy(std::begin(other->courseHeight), std::end(other->courseHeight), r.courseHeight);
             std::copy(std::begin(other->courseObject), std::end(other->courseObject), r.courseObject);
         }),
         "the course is not one the installed course 1 makes"},
        {"gentler slope",
         forged([&](Replay& r) {
             // The first 400 points are laid on a straight line at half the installed steepness
             // per point.
             for (int i = 0; i < 400; ++i) r.courseHeight[i] = i * one->tuning.cvar_levelSteepness / 2;
         }),
         "the ground leaves the slope and roughness"},
        {"obstacles cleared",
         forged([](Replay& r) {
             for (int i = 0; i < REPLAY_COURSE_POINTS; ++i) {
                 // Every object value other than 4 is set to 0, and entries equal to 4 are left in
                 // place.
                 if (r.courseObject[i] != 4) r.courseObject[i] = 0;
             }
         }),
         "only 0 rocks, bushes and trees where the obstacle spacing draws"},
        {"ground after the finish", forged([](Replay& r) { r.courseHeight[REPLAY_COURSE_POINTS - 1] -= 500; }),
         "the ground after the finishing checkpoint is not level and empty"},
        {"clock started early", forged([](Replay& r) { r.placementClock = -300; }), "before the run's clock starts at 0"},
        {"compressed clock",
         forged([](Replay& r) {
             // Every clock value and the summary time are halved; for example, a time of 3087
             // becomes 1543.
             mapClock(r, [](int32_t c) { return c / 2; });
             r.summary.time /= 2;
         }),
         "the clock runs slower than the ticks"},
        {"slightly compressed clock",
         forged([](Replay& r) {
             // Each clock value is cut by a tenth, rounded toward zero; for example, 3087 becomes
             // 3087 - 308 = 2779. A shortening this small is still caught.
             mapClock(r, [](int32_t c) { return c - c / 10; });
             r.summary.time -= r.summary.time / 10;
         }),
         "the clock runs slower than the ticks"},
        {"stretched clock", forged([](Replay& r) { mapClock(r, [](int32_t c) { return c + c / 2; }); }),
         "the clock runs faster than the ticks"},
        {"zeroed sprite heights",
         forged([](Replay& r) {
             // Every tick's sprite height is set to 0, so the first tick the verifier checks is
             // tick 0.
             for (ReplayTick& t : r.ticks) t.spriteHeight = 0;
         }),
         "the rider's sprite height at tick 0 (0.00 s) is 0"},
        {"edited time", forged([](Replay& r) { r.summary.time -= 500; }),
         "the run does not ride as recorded: time 25.87 recorded, 30.87 re-ridden"},
        {"edited collisions", forged([](Replay& r) { r.summary.collisions = 0; }),
         "the run does not ride as recorded: collisions 0 recorded, 4 re-ridden"},
        {"cut tail", forged([](Replay& r) { r.ticks.resize(r.ticks.size() - 40); }),
         "the run has not ended when the recording stops"},
        {"ticks after the end",
         forged([](Replay& r) {
             // The last tick is repeated 20 times after the ride has already ended.
             for (int i = 0; i < 20; ++i) r.ticks.push_back(r.ticks.back());
         }),
         "the recording goes on to tick"},
    };
    // No run was stored before the table, so every forgery must leave runCount() at 0 and the name
    // Tali unclaimed.
    for (const Case& c : cases) {
        const httplib::Result r = upload(c.body, "Tali", "tali-secret");
        ASSERT_TRUE(r) << c.what << ": no answer";
        EXPECT_EQ(r->status, 422) << c.what << ": " << r->body;
        EXPECT_NE(r->body.find(c.says), std::string::npos) << c.what << ": " << r->body;
        EXPECT_EQ(store->runCount(), 0) << c.what << " was stored";
        EXPECT_FALSE(store->keyHash("Tali")) << c.what << " claimed the name";
    }
    // The honest rides they were made from are kept.
    EXPECT_EQ(upload(goldenRide(1), "Tali", "tali-secret")->status, 201);
    // The untouched course 4 ride is accepted, which shows its terrain was refused only when
    // placed in course 1's file.
    EXPECT_EQ(upload(courseFour, "Tali", "tali-secret")->status, 201);
}

TEST_F(RecordsServer, AFloodFromOneAddressIsHeldBackAndLetThroughAgainLater) {
    double now = 1000;
    ApiSettings settings;
    settings.uploadsPerMinute = 3;
    // The clock is a lambda that reads `now`, so the test moves time by hand; checkRun is passed
    // as the run checker.
    RecordsApi direct(*store, settings, checkRun, [&now] { return now; });
    ApiRequest request;
    request.method = "POST";
    request.path = "/api/runs";
    request.headers = {{"x-player", "Juno"}, {"x-player-key", "juno-secret"}};
    request.body = goldenRide(4);
    request.remoteAddress = "192.0.2.7";
    // At three uploads a minute, the first three from one address are accepted at the same
    // instant.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(direct.handle(request).status, 201) << i;
    const ApiResponse held = direct.handle(request);
    EXPECT_EQ(held.status, 429);
    EXPECT_NE(held.body.find("3 a minute"), std::string::npos) << held.body;
    ASSERT_EQ(held.headers.size(), 1u);
    // The held answer carries exactly one header, Retry-After, whose value this test expects to be
    // 21.
    EXPECT_EQ(held.headers[0], std::make_pair(std::string("Retry-After"), std::string("21")));
    // Another address is not held back by the first one's flood.
    ApiRequest other = request;
    other.remoteAddress = "192.0.2.8";
    EXPECT_EQ(direct.handle(other).status, 201);
    // One upload's worth of time later, one more goes through, and no more.
    now += 20;
    EXPECT_EQ(direct.handle(request).status, 201);
    EXPECT_EQ(direct.handle(request).status, 429);
    // There are five runs: three from the first address, one from the second, and one after the
    // wait.
    EXPECT_EQ(store->runCount(), 5);

    // Through HTTP, a flood from the one test address.
    serve(settings);
    int created = 0, held429 = 0;
    for (int i = 0; i < 6; ++i) {
        const httplib::Result r = upload(goldenRide(4));
        ASSERT_TRUE(r);
        if (r->status == 201) ++created;
        if (r->status == 429) ++held429;
    }
    EXPECT_EQ(created, 3);
    EXPECT_EQ(held429, 3);
    // The page still answers after the flood.
    EXPECT_EQ(client->Get("/")->status, 200);
}

TEST_F(RecordsServer, TheLeaderboardIsFreshAfterAnUploadHereAndWithinASecondOfOneElsewhere) {
    double now = 5000;
    ApiSettings settings;
    settings.uploadsPerMinute = 0;
    // uploadsPerMinute is 0 and the clock is injected, so only the leaderboard's freshness is
    // being tested.
    RecordsApi direct(*store, settings, checkRun, [&now] { return now; });
    ApiRequest list;
    list.method = "GET";
    list.path = "/api/courses/1/records";
    EXPECT_EQ(direct.handle(list).body, "[]");
    ApiRequest up;
    up.method = "POST";
    up.path = "/api/runs";
    up.headers = {{"X-Player", "Juno"}, {"X-Player-Key", "juno-secret"}};
    up.body = goldenRide(1);
    ASSERT_EQ(direct.handle(up).status, 201);
    // An upload through this server shows at once.
    EXPECT_NE(direct.handle(list).body.find("Juno"), std::string::npos);
    // A run stored by another server sharing the database shows within boardSeconds.
    store->claimPlayer("Tali", "elsewhere", 1);
    NewRun elsewhere;
    elsewhere.player = "Tali";
    elsewhere.course = 1;
    elsewhere.time = 100;
    elsewhere.uploadedAt = 5000;
    elsewhere.replay = {1, 2, 3};
    store->addRun(elsewhere);
    // Half a second later, the earlier answer is still served, so Tali is absent. At 1.1 seconds
    // the list is fetched again and she appears.
    now += 0.5;
    EXPECT_EQ(direct.handle(list).body.find("Tali"), std::string::npos);
    now += 0.6;
    EXPECT_NE(direct.handle(list).body.find("Tali"), std::string::npos);
    // A clock set back never keeps an answer for longer.
    now -= 100;
    store->claimPlayer("Moss", "elsewhere", 1);
    elsewhere.player = "Moss";
    store->addRun(elsewhere);
    EXPECT_NE(direct.handle(list).body.find("Moss"), std::string::npos);
    // Each limit is an answer of its own.
    ApiRequest three = list;
    three.query = {{"limit", "1"}};
    // Tali's and Moss's times of 100 beat Juno's 3087, so the single row returned for limit=1 is
    // not Juno's.
    EXPECT_EQ(direct.handle(three).body.find("Juno"), std::string::npos);
}

TEST_F(RecordsServer, AskingForWhatIsNotThereIsAnswered) {
    serve();
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* says;
    } cases[] = {
        {"GET", "/api/courses/5/records", 404, "the courses are 1 to 4"},
        {"GET", "/api/courses/0/records", 404, "the courses are 1 to 4"},
        {"GET", "/api/courses/x/records", 404, "the courses are 1 to 4"},
        {"GET", "/api/courses/1/records?limit=0", 400, "limit"},
        {"GET", "/api/courses/1/records?limit=101", 400, "limit"},
        {"GET", "/api/courses/1/records?limit=-3", 400, "limit"},
        {"GET", "/api/courses/1/records?limit=ten", 400, "limit"},
        {"GET", "/runs/1.gdr", 404, "no run 1"},
        {"GET", "/runs/abc.gdr", 404, "no run abc"},
        {"GET", "/runs/99999999999999999999.gdr", 404, "no run"},
        {"GET", "/api/runs", 405, "POST"},
        {"DELETE", "/api/courses/1/records", 405, "only GET"},
        {"GET", "/admin", 404, "nothing at /admin"},
    };
    for (const Case& c : cases) {
        // Only GET and DELETE appear in the table, so every other method is sent as DELETE.
        httplib::Result r = std::string(c.method) == "GET" ? client->Get(c.path) : client->Delete(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.method << " " << c.path << ": " << r->body;
        EXPECT_NE(r->body.find(c.says), std::string::npos) << c.path << ": " << r->body;
    }
}

TEST_F(RecordsServer, TwoFirstUploadsUnderOneNameLeaveItToOneKey) {
    ApiSettings settings;
    settings.uploadsPerMinute = 0;
    serve(settings);
    std::atomic<int> created{0}, refused{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < 6; ++i) {
        // i is captured by value so that each thread keeps its own key; the counters and the port
        // are shared by reference.
        racers.emplace_back([&, i] {
            httplib::Client mine("127.0.0.1", port);
            mine.set_read_timeout(30, 0);
            const httplib::Headers headers = {{"X-Player", "Moss"}, {"X-Player-Key", "moss-key-" + std::to_string(i)}};
            const httplib::Result r = mine.Post("/api/runs", headers, goldenRide(1), "application/octet-stream");
            // The counters are atomic because six threads increment them at the same time.
            if (r && r->status == 201) ++created;
            if (r && r->status == 409) ++refused;
        });
    }
    for (std::thread& t : racers) t.join();
    // Exactly one of the six keys wins the name. The other five get 409, and only the winner's run
    // is stored.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(store->runCount(), 1);
}

// A database that fails every call.
class BrokenStore : public RecordStore {
public:
    // Every override throws, so each route's first call into the store fails.
    int schemaVersion() override { throw std::runtime_error("disk gone"); }
    std::optional<std::string> keyHash(const std::string&) override { throw std::runtime_error("disk gone"); }
    std::string claimPlayer(const std::string&, const std::string&, int64_t) override { throw std::runtime_error("disk gone"); }
    StoredRun addRun(const NewRun&) override { throw std::runtime_error("disk gone"); }
    std::vector<RecordRow> records(int, int) override { throw std::runtime_error("disk gone"); }
    std::optional<std::vector<uint8_t>> replay(int64_t) override { throw std::runtime_error("disk gone"); }
    int64_t runCount() override { throw std::runtime_error("disk gone"); }
};

TEST_F(RecordsServer, AFailingDatabaseIsAServerErrorAndNotACrash) {
    BrokenStore broken;
    // No HTTP server is used here; handle() is called directly and must return a response even
    // though every store call throws.
    RecordsApi failing(broken, ApiSettings());
    for (const char* path : {"/", "/api/courses/1/records", "/runs/1.gdr"}) {
        ApiRequest request;
        request.method = "GET";
        request.path = path;
        const ApiResponse response = failing.handle(request);
        EXPECT_EQ(response.status, 500) << path;
        // The page, the list and the file route all give the same fixed JSON error.
        EXPECT_EQ(response.body, "{\"error\":\"the records database failed; try again later\"}") << path;
    }
}

TEST(SecondsText, ShowsHundredthsWithTwoDigits) {
    // Hundredths are shown with two digits after the point, padded with zeros; for example, 5
    // becomes 0.05 and 100 becomes 1.00.
    EXPECT_EQ(secondsText(3087), "30.87");
    EXPECT_EQ(secondsText(5), "0.05");
    EXPECT_EQ(secondsText(100), "1.00");
    // isoDate writes whole seconds since the Unix epoch in UTC with a trailing Z.
    EXPECT_EQ(isoDate(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoDate(1797170400), "2026-12-13T14:00:00Z");
}

}  // namespace
