/*
 * Runs the quorvane program through runQuorvane on fixture dumps and checks its exit code and
 * output for the codec show command. The tests cover the text table of the chosen codec, the JSON
 * of every codec, choosing by --index or --address, reading the dump from standard input, and
 * refusals. writeText stores a dump made from the fixture texts in a temporary folder, so that it
 * can be passed to the command by path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "codec/CodecTexts.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

// Writes in binary mode so the text keeps its bytes and line ends; the unnamed stream is flushed
// and closed at the end of its statement, before the path is returned.
std::string writeText(const TemporaryFolder& folder, const char* name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(CodecShowCommand, PrintsTheCodecPinTableAndPaths) {
    // The fixture holds one codec, so no choice is needed.
    const CommandRun run = runQuorvane({"codec", "show", codecFixture("handmade.txt").string()});
    EXPECT_EQ(run.exitCode, 0);
    // Pin 0x19 is listed with connection N/A but has no path line: only wired pins get one. The
    // Mic path runs from converter 0x08 to the pin, while output paths start at their pin.
    EXPECT_EQ(
        run.output,
        "Codec: Realtek ALC887\n"
        "Name in the dump: Quorvane Bench QC100\n"
        "Codec ID: 0x10ec0887 (revision 0x00100302)\n"
        "Subsystem: 0x1458a002\n"
        "Address: 0\n"
        "\n"
        "Pins:\n"
        "Node   Default    Conn   Location     Device      Type     Colour   Assoc Seq Jack EAPD\n"
        "0x14   0x01014010 Jack   Ext Rear     Line Out    1/8      Green    1     0   yes  0x2\n"
        "0x15   0x02214020 Jack   Ext Front    HP Out      1/8      Green    2     0   yes  -\n"
        "0x18   0x01a19030 Jack   Ext Rear     Mic         1/8      Pink     3     0   yes  -\n"
        "0x19   0x411111f0 N/A    Ext Rear     Speaker     1/8      Black    15    0   no   -\n"
        "0x1e   0x01441120 Jack   Ext Rear     SPDIF Out   RCA      Black    2     0   no   -\n"
        "\n"
        "Paths of the wired pins:\n"
        "0x14 Line Out, Ext Rear, Green: 0x14 -> 0x0c -> 0x02 (Audio Output)\n"
        "0x15 HP Out, Ext Front, Green: 0x15 -> 0x0d -> 0x03 (Audio Output)\n"
        "0x18 Mic, Ext Rear, Pink: 0x08 -> 0x22 -> 0x18 (Audio Input)\n"
        "0x1e SPDIF Out, Ext Rear, Black: 0x1e -> 0x06 (Audio Output)\n");
}

TEST(CodecShowCommand, PrintsEveryCodecAsJson) {
    TemporaryFolder folder;
    // The HDMI codec at address 3 comes first in the text and also first in the JSON, so the JSON
    // holds every codec in text order and not just the chosen one.
    const std::string dump = writeText(folder, "two.txt", hdmiCodecText(3) + handmadeCodecText());
    const CommandRun run = runQuorvane({"codec", "show", dump, "--json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.output.starts_with("{\"codecs\": [\n  {\"address\": 3, \"vendorId\": 2156275717, "
                               "\"subsystemId\": 2156265729, "))
        << run.output;
    // Each fragment starts with a newline so that it matches from the start of a JSON line. Node
    // IDs are decimal here: path [20, 12, 2] is the text path 0x14 -> 0x0c -> 0x02, and [8, 34,
    // 24] is 0x08 -> 0x22 -> 0x18.
    for (const char* line : {
             "\n  {\"address\": 0, \"vendorId\": 283904135, \"subsystemId\": 341352450, "
             "\"revisionId\": 1049346, \"name\": \"Realtek ALC887\", \"dumpName\": \"Quorvane "
             "Bench QC100\", \"controllerDevicePath\": null, \"warnings\": [], \"nodes\": [\n",
             "\n    {\"nid\": 2, \"type\": \"Audio Output\", \"wcaps\": 1053, \"pinDefault\": "
             "null, \"pinCaps\": null, \"eapd\": null, \"ampIn\": null, \"ampOut\": {\"offset\": "
             "64, \"steps\": 64, \"stepSize\": 3, \"mute\": false}, \"connections\": [], "
             "\"selected\": null},\n",
             "\n    {\"nid\": 20, \"type\": \"Pin Complex\", \"wcaps\": 4195725, \"pinDefault\": "
             "16859152, \"pinCaps\": 65598, \"eapd\": 2, \"ampIn\": null, \"ampOut\": "
             "{\"offset\": 0, \"steps\": 0, \"stepSize\": 0, \"mute\": true}, \"connections\": "
             "[12, 13], \"selected\": 12, \"pinControl\": 64, \"drivenDefault\": null, \"path\": "
             "[20, 12, 2]},\n",
             "\n    {\"nid\": 24, \"type\": \"Pin Complex\", \"wcaps\": 4195467, \"pinDefault\": "
             "27365424, \"pinCaps\": 14116, \"eapd\": null, \"ampIn\": {\"offset\": 0, "
             "\"steps\": 3, \"stepSize\": 39, \"mute\": false}, \"ampOut\": null, "
             "\"connections\": [], \"selected\": null, \"pinControl\": 36, \"drivenDefault\": "
             "null, "
             "\"path\": [8, 34, 24]},\n",
         }) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line;
    }
    // The closing brackets show that the node list, the codec and the codec list each end with no
    // trailing comma.
    EXPECT_TRUE(run.output.ends_with("\"selected\": 24}\n  ]}\n]}\n"));
}

TEST(CodecShowCommand, ChoosesTheCodecAndReadsStandardInput) {
    TemporaryFolder folder;
    const std::string dump = writeText(folder, "two.txt", hdmiCodecText(3) + handmadeCodecText());
    // With no choice the analog codec at address 0 is shown, even though the HDMI codec comes
    // first; --index 0 and --address 3 both pick the HDMI codec.
    EXPECT_NE(runQuorvane({"codec", "show", dump}).output.find("Address: 0\n"), std::string::npos);
    EXPECT_NE(runQuorvane({"codec", "show", dump, "--index", "0"}).output.find("Address: 3\n"),
              std::string::npos);
    EXPECT_NE(runQuorvane({"codec", "show", dump, "--address", "3"}).output.find("Address: 3\n"),
              std::string::npos);

    // The command goes through the shell so that the file argument "-" reads the dump redirected
    // into standard input; both paths go through shellQuoted first.
    const std::string command = shellQuoted(std::string(QV_RUNTIME_DIR) + "/quorvane") +
                                " codec show - < " + shellQuoted(dump);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0 at the end of the program's output.
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, got);
    }
    // pclose gives the wait status of the shell, which is 0 only when the command exited with code
    // 0.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(output.find("Codec: Realtek ALC887\n"), std::string::npos);
}

TEST(CodecShowCommand, FailsOnBadDumpsAndChoices) {
    TemporaryFolder folder;
    const std::string dump = writeText(folder, "two.txt", hdmiCodecText(3) + handmadeCodecText());
    const std::string broken = writeText(folder, "broken.txt", "Codec: x\nAddress: 99\n");
    // 16 << 20 is 16,777,216 spaces in front of a valid codec. The file is still expected to fail
    // with exit code 1, even though the codec after the spaces would read.
    std::string big(std::size_t{16} << 20, ' ');
    big += handmadeCodecText();
    const std::string tooBig = writeText(folder, "big.txt", big);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    // Exit code 1 is for a dump or a choice that fails, and 2 is for a usage error. Address 5 is a
    // valid address that no codec has, so it gives 1; address 16 gives 2.
    const Case cases[] = {
        {{"codec", "show", broken}, 1},
        {{"codec", "show", tooBig}, 1},
        // A file argument that is not there, or is a folder, is a usage error.
        {{"codec", "show", (folder / "missing.txt").string()}, 2},
        {{"codec", "show", folder.path().string()}, 2},
        {{"codec", "show", dump, "--index", "2"}, 1},
        {{"codec", "show", dump, "--address", "5"}, 1},
        {{"codec", "show", dump, "--address", "16"}, 2},
        {{"codec", "show", dump, "--address", "0", "--index", "0"}, 2},
        {{"codec", "show"}, 2},
        {{"codec"}, 2},
    };
    for (const Case& c : cases) {
        // The last argument is enough to tell the cases apart when one fails.
        SCOPED_TRACE(c.arguments.back());
        const CommandRun run = runQuorvane(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // No failing case may print anything to the output these runs capture.
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
}  // namespace qv::test
