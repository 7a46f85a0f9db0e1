/*
 * Maps a CFBundleShortVersionString to one of five range lists and an expected count of 2 or 4.
 * The tests run in order and the first that holds wins, so each later test sees only versions the
 * earlier ones passed over.
 */
#include "patch/DriverVersion.h"

#include "plist/Value.h"

namespace qv::patch {

namespace {

const std::vector<std::string> kList1 = {
    "8384767f", "15ad1974", "1002aa01", "83847680", "1aec8800", "15ad1975", "10de0006", "10134206",
    "10ec0261", "10134208", "10ec0262", "10ec0885", "11d41983", "11d41984", "11d4198b", "10de0000"};

const std::vector<std::string> kList2 = {"8384767f", "80862804", "1aec87ff", "15ad1974", "10134205",
                                         "1002aa01", "83847680", "1aec8800", "15ad1975", "10de0006",
                                         "10134206", "10ec0261", "10134208", "10ec0884", "10ec0262",
                                         "10ec0885", "11d41984", "11d4198b", "10de0000"};

const std::vector<std::string> kList3 = {
    "8384767f", "80862804", "1aec87ff", "15ad1974", "10134205", "1002aa01", "83847680",
    "1aec8800", "80862807", "15ad1975", "10de0006", "10134206", "10ec0261", "10134208",
    "10ec0884", "10ec0262", "10ec0885", "11d41984", "11d4198b", "10de0000"};

const std::vector<std::string> kList4 = {"1aec87ff", "15ad1974", "8384767f", "1002aa00", "83847680",
                                         "10134205", "1002aa01", "10de0006", "10134206", "10ec0261",
                                         "10de003f", "10ec0884", "10ec0262", "10ec0885", "11d41984",
                                         "11d4198b", "15ad1975", "1aec8800"};

const std::vector<std::string> kList5 = {
    "1aec87ff", "15ad1974", "8384767f", "1002aa00", "83847680", "10134205", "1002aa01", "10de0006",
    "10134206", "11d41983", "10ec0884", "10ec0261", "10de003f", "10de0013", "10de0007", "10de000a",
    "10de000c", "11d41984", "11d4198b", "10ec0262", "10ec0885", "1aec8800", "10de0014", "15ad1975"};

// Empty parts are kept: "1..2" gives 1, empty, 2, and "" gives one empty part. At the last part
// dot is npos, and substr clamps to the end.
std::vector<std::string_view> splitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

}  // namespace

std::optional<DriverVersionRule> versionRule(std::string_view shortVersion) {
    const std::vector<std::string_view> parts = splitAtDots(shortVersion);
    // A version without a minor component cannot be classified.
    if (parts.size() < 2) {
        return std::nullopt;
    }
    const std::int64_t major = plist::leadingInteger(parts[0]);
    const std::int64_t minor = plist::leadingInteger(parts[1]);
    // A missing third component counts as 0, so 2.3 matches as 2.3.0 does.
    const std::int64_t third = parts.size() > 2 ? plist::leadingInteger(parts[2]) : 0;

    // For example, 280.20 picks the first list and 280.5 the second.
    if (major > 270 && minor > 18) {
        return DriverVersionRule{kList1, 2};
    }
    if (major > 270) {
        return DriverVersionRule{kList2, 2};
    }
    // 2.5.1 fails this test and takes the next one, kList4.
    if (major == 2 && minor >= 5 && third >= 2) {
        return DriverVersionRule{kList3, 2};
    }
    if (major == 2 && minor >= 3 && third >= 0) {
        return DriverVersionRule{kList4, 2};
    }
    if (major == 2 && minor == 2 && third >= 5) {
        // 2.2.5 gets a count of 4; 2.2.6 and higher third components get 2.
        return DriverVersionRule{kList4, third == 5 ? 4 : 2};
    }
    // Minor 3 and up, and 2.2.x with a third component of 5 or more, are taken above, so in effect
    // this holds only for 2.0.x and 2.1.x with a third component above 5.
    if (major == 2 && minor >= 0 && third > 5) {
        return DriverVersionRule{kList5, 4};
    }
    // Other versions, for example 3.0 or 270.19, get no rule.
    return std::nullopt;
}

}  // namespace qv::patch
