/*
 * Tests the catalogue update check against a loopback HTTP server. A manifest is fetched and its
 * version compared with the current one, and installUpdate writes it only when the check found a
 * newer manifest whose compressed catalogue is valid. The fixture serves each body at a fresh path
 * and runs the check and then the install, handing the check's result straight on. It keeps the
 * last Check so tests can read its result, remote version and problem text. Further tests cover
 * the environment override of the manifest address, URLConnection's error values, one-shot rule
 * and body cap, and the update command run as a separate process.
 */
#include <gtest/gtest.h>

#include "catalogue/QVUpdateCodecs.h"
#include "catalogue/URLConnection.h"
#include "patch/Compression.h"
#include "plist/KeyedArchive.h"
#include "support/CatalogueFiles.h"
#include "support/CommandRun.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace {

using namespace qv;
using Installation = QVUpdateCodecs::Installation;

// The result a check gives when it decides there is nothing to install. Most no-update cases below
// compare against it.
const plist::Dictionary kNoUpdate{{"No update", true}};

struct UpdateCheckTest : ::testing::Test {
    test::LoopbackHttpServer server;
    test::TemporaryFolder support;
    // The install target sits in the temporary folder, so a test that expects no install can
    // assert the file does not exist.
    std::filesystem::path updatedFile = support / "Support.plist";

    std::string serveManifest(const plist::Value& manifest) {
        return serveBody(test::plistText(manifest));
    }
    // Each body gets an address of its own.
    std::string serveBody(std::string body, int status = 200) {
        // The counter is bumped before use, so the first call serves /1/OstrelUpdates.plist and
        // the second /2/. Later serve calls never replace a body that an earlier case still points
        // to.
        std::string path = "/" + std::to_string(++served) + "/OstrelUpdates.plist";
        server.serve(path, {status, std::move(body)});
        return server.url(path);
    }
    int served = 0;
    // The check and the install, as start-up runs them.
    QVUpdateCodecs::Install checkAndInstall(std::int64_t current, const std::string& address) {
        // Whatever the check returns, including its no-update dictionary, is exactly what the
        // install gets.
        check = QVUpdateCodecs::getUpdateComparecurrentVersion(current, address);
        return QVUpdateCodecs::installUpdate(check.result, updatedFile);
    }
    // Overwritten by every checkAndInstall call.
    QVUpdateCodecs::Check check;
};

TEST_F(UpdateCheckTest, ANewerManifestIsInstalledWhole) {
    plist::Dictionary manifest = test::catalogueFile(test::smallCatalogue(), 6);
    // An extra key outside the catalogue shows the manifest is written as fetched, not rebuilt
    // from the parsed fields.
    manifest.set("Maintainer note", "kept as it is");
    std::string address = serveManifest(manifest);

    EXPECT_EQ(checkAndInstall(5, address).outcome, Installation::Installed);
    EXPECT_EQ(check.result, manifest);
    EXPECT_EQ(check.remoteVersion, 6);
    // Reading the file back proves the write itself, not only the reported outcome.
    Result<plist::Dictionary> written = plist::readDictionary(updatedFile);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, manifest);
}

TEST_F(UpdateCheckTest, NothingIsWrittenWithoutANewerValidManifest) {
    plist::Dictionary valid = test::catalogueFile(test::smallCatalogue(), 5);
    plist::Dictionary saysNoUpdate = test::catalogueFile(test::smallCatalogue(), 99);
    // The version is newer, yet the case expects NoUpdate with the key set to false. Its result is
    // left out of the kNoUpdate comparison below.
    saysNoUpdate.set("No update", false);
    // A three-byte payload that cannot be inflated into a catalogue.
    plist::Dictionary brokenPayload{{"version", 99}, {"Support", plist::Data{0x78, 0x9c, 1}}};
    plist::Dictionary newer = test::catalogueFile(test::smallCatalogue(), 99);
    plist::Dictionary desktopsAString = test::catalogueFile(
        plist::Dictionary{{"Desktops", "Realtek ALC892"}, {"Laptops", plist::Dictionary{}}}, 99);
    plist::Dictionary entryWithoutMap = test::catalogueFile(
        plist::Dictionary{{"Desktops", plist::Dictionary{{"Entry", plist::Dictionary{}}}},
                          {"Laptops", plist::Dictionary{}}},
        99);
    // This payload inflates and unarchives, but to an array, so the catalogue shape check refuses
    // it.
    plist::Dictionary payloadOfAnArray{
        {"version", 99},
        {"Support", *compression::zlibDeflate(*plist::archive(plist::Array{"x"}))}};

    struct Case {
        const char* name;
        std::string address;
        std::int64_t current;
        Installation outcome;
        bool problem;
    };
    // Failures to fetch or parse the manifest fill check.problem and give NoUpdate. A fetched
    // manifest whose catalogue is unusable gives InvalidManifest with no problem text. A status
    // other than 200 counts as a failure even when the body is a valid newer manifest.
    const Case cases[] = {
        {"equal version", serveManifest(valid), 5, Installation::NoUpdate, false},
        {"older manifest", serveManifest(valid), 8, Installation::NoUpdate, false},
        {"no version", serveManifest(test::catalogueFile(test::smallCatalogue(), std::nullopt)), 0,
         Installation::NoUpdate, false},
        {"\"No update\" key", serveManifest(saysNoUpdate), 1, Installation::NoUpdate, false},
        {"body not a property list", serveBody("<html>Service unavailable</html>"), 1,
         Installation::NoUpdate, true},
        {"404 page", server.url("/missing.plist"), 1, Installation::NoUpdate, true},
        {"root not a dictionary", serveManifest(plist::Array{1, 2}), 1, Installation::NoUpdate,
         true},
        {"connection refused", test::LoopbackHttpServer::refusingUrl(), 1, Installation::NoUpdate,
         true},
        {"payload not zlib", serveManifest(brokenPayload), 1, Installation::InvalidManifest, false},
        {"payload not a dictionary", serveManifest(payloadOfAnArray), 1,
         Installation::InvalidManifest, false},
        {"newer manifest with status 500", serveBody(test::plistText(newer), 500), 1,
         Installation::NoUpdate, true},
        {"empty catalogue", serveManifest(test::catalogueFile(plist::Dictionary{}, 99)), 1,
         Installation::InvalidManifest, false},
        {"\"Desktops\" a string", serveManifest(desktopsAString), 1, Installation::InvalidManifest,
         false},
        {"entry without \"codecs_map\"", serveManifest(entryWithoutMap), 1,
         Installation::InvalidManifest, false},
    };
    for (const Case& c : cases) {
        QVUpdateCodecs::Install install = checkAndInstall(c.current, c.address);
        EXPECT_EQ(install.outcome, c.outcome) << c.name;
        // problem must be non-empty exactly in the cases marked true in the table.
        EXPECT_EQ(!check.problem.empty(), c.problem) << c.name << ": " << check.problem;
        if (c.outcome == Installation::NoUpdate && std::string(c.name) != "\"No update\" key") {
            EXPECT_EQ(check.result, kNoUpdate) << c.name;
        }
        // Every case reuses the fixture's one target path, so a write in any case would also show
        // up in the cases after it.
        EXPECT_FALSE(std::filesystem::exists(updatedFile)) << c.name;
    }
}

TEST_F(UpdateCheckTest, AFailedWriteIsReportedAsSuch) {
    std::string address = serveManifest(test::catalogueFile(test::smallCatalogue(), 2));
    // The parent folder does not exist, so the write fails after a valid newer manifest has passed
    // the check.
    updatedFile = support / "no such folder/Support.plist";
    QVUpdateCodecs::Install install = checkAndInstall(1, address);
    EXPECT_EQ(install.outcome, Installation::WriteFailed);
    EXPECT_FALSE(install.problem.empty());
}

TEST_F(UpdateCheckTest, TheEnvironmentOverridesTheBuiltInAddress) {
    // The variable is saved and put back so the test leaves the process environment as it found
    // it.
    const char* saved = std::getenv("QUORVANE_UPDATE_URL");
    std::string restore = saved ? saved : "";
    setenv("QUORVANE_UPDATE_URL", "http://127.0.0.1:1/elsewhere", 1);
    EXPECT_EQ(QVUpdateCodecs::manifestURL(), "http://127.0.0.1:1/elsewhere");
    unsetenv("QUORVANE_UPDATE_URL");
    EXPECT_EQ(QVUpdateCodecs::manifestURL(), QVUpdateCodecs::kBuiltInManifestURL);
    // The built-in address must be an https one.
    EXPECT_NE(std::string(QVUpdateCodecs::kBuiltInManifestURL).find("https://"), std::string::npos);
    if (saved) {
        setenv("QUORVANE_UPDATE_URL", restore.c_str(), 1);
    }
}

TEST_F(UpdateCheckTest, URLConnectionAnswersTheBodyAndTheResponse) {
    // A 404 that has a body: the call still returns the body and fills the response, so a status
    // alone is not an error here.
    server.serve("/body", {404, "not found, but a body"});
    URLConnection::Request request{server.url("/body")};
    URLConnection::Response response;
    // The error starts out non-empty to show that a successful call clears it.
    URLConnection::Error error{"stale"};
    std::optional<plist::Data> body =
        URLConnection::sendSynchronousRequest(&request, &response, &error);
    ASSERT_TRUE(body) << error.description;
    EXPECT_EQ(std::string(body->begin(), body->end()), "not found, but a body");
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.url, server.url("/body"));
    EXPECT_TRUE(error.description.empty());
}

TEST_F(UpdateCheckTest, URLConnectionMisuseAndFailuresAreErrorValues) {
    URLConnection::Error error;
    // Stale values show that a failing call resets the status to 0.
    URLConnection::Response response{200, "stale"};
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(nullptr, &response, &error));
    EXPECT_EQ(error.description, "Invalid parameter not satisfying: request");
    EXPECT_EQ(response.statusCode, 0);

    server.serve("/small", {200, "ok"});
    URLConnection once;
    URLConnection::Request request{server.url("/small")};
    // Null response and error pointers are accepted. A second sendRequest on the same connection
    // fails even with the same request.
    EXPECT_TRUE(once.sendRequest(&request, nullptr, nullptr));
    EXPECT_FALSE(once.sendRequest(&request, nullptr, &error));
    EXPECT_EQ(error.description, "This method may only be called once");

    server.serve("/large", {200, std::string(5000, 'x')});
    URLConnection capped;
    // A 5000-byte body is over the 4096-byte cap, so the request fails with an error that names
    // the cap.
    capped.limits.maxBodyBytes = 4096;
    URLConnection::Request large{server.url("/large")};
    EXPECT_FALSE(capped.sendRequest(&large, nullptr, &error));
    EXPECT_NE(error.description.find("larger than 4096 bytes"), std::string::npos);

    // A refused connection, a scheme other than HTTP, and text that is no URL must each fail with
    // a description.
    const std::string refused[] = {test::LoopbackHttpServer::refusingUrl(), "ftp://127.0.0.1/x",
                                   "not an address"};
    for (const std::string& address : refused) {
        URLConnection::Request bad{address};
        // Cleared each time, so a description left by an earlier address cannot satisfy the check.
        error = {};
        EXPECT_FALSE(URLConnection::sendSynchronousRequest(&bad, nullptr, &error)) << address;
        EXPECT_FALSE(error.description.empty()) << address;
    }
}

TEST_F(UpdateCheckTest, TheUpdateCommandSaysWhatItDid) {
    // HOME and both XDG folders point at the temporary folder, so the installed file lands at
    // support/Quorvane.
    const std::vector<std::string> environment = {"HOME=" + support.path().string(),
                                                  "XDG_DATA_HOME=" + support.path().string(),
                                                  "XDG_CONFIG_HOME=" + support.path().string()};
    const std::filesystem::path installed = support / "Quorvane/Support.plist";
    test::CommandRun refused = test::runQuorvane(
        {"update", "--url", test::LoopbackHttpServer::refusingUrl()}, environment);
    // A failed fetch exits 1 and installs nothing.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(installed));

    plist::Dictionary manifest = test::catalogueFile(test::smallCatalogue(), 1000);
    test::CommandRun update =
        test::runQuorvane({"update", "--url", serveManifest(manifest)}, environment);
    EXPECT_EQ(update.exitCode, 0);
    EXPECT_NE(update.output.find("Installed catalogue version 1000"), std::string::npos)
        << update.output;
    EXPECT_EQ(*plist::readDictionary(installed), manifest);

    // Without --url, the address comes from the environment. The same version as the one installed
    // gives "No update" with exit 0.
    test::CommandRun again = test::runQuorvane({"update"}, [&] {
        auto withAddress = environment;
        withAddress.push_back("QUORVANE_UPDATE_URL=" + serveManifest(manifest));
        return withAddress;
    }());
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.output.find("No update"), std::string::npos) << again.output;

    // A newer manifest that would leave the menus empty is refused; the working file stays.
    test::CommandRun empty = test::runQuorvane(
        {"update", "--url", serveManifest(test::catalogueFile(plist::Dictionary{}, 1001))},
        environment);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(*plist::readDictionary(installed), manifest);
}

// A fresh account has no data folder yet: the command makes the support folder with it, as
// start-up does.
TEST_F(UpdateCheckTest, TheUpdateCommandInstallsOnAFreshAccount) {
    const std::filesystem::path home = support / "fresh";
    std::filesystem::create_directories(home);
    test::CommandRun update = test::runQuorvane(
        {"update", "--url", serveManifest(test::catalogueFile(test::smallCatalogue(), 1000))},
        {"HOME=" + home.string(), "XDG_DATA_HOME=", "XDG_CONFIG_HOME="});
    EXPECT_EQ(update.exitCode, 0) << update.output;
    EXPECT_TRUE(std::filesystem::exists(home / ".local/share/Quorvane/Support.plist"));
}

}  // namespace
