// The program's folders are floors, and includes only go down: shell (the floor of shared
// types) -> device -> channels -> recording -> graph -> remote -> mainwnd -> cli and the
// application object. Each ui/ folder sits above its core and below the next folder's ui/; a core
// file includes no ui file. A lower floor reaches a higher one only through an interface it
// declares itself. These tests read the `#include "..."` lines of every source file and hold that
// order.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The floors from the bottom up.
constexpr std::array<std::string_view, 8> kFloors = {"shell", "device", "channels", "recording",
                                                     "graph", "remote", "mainwnd",  "cli"};
constexpr int kTopFloor = static_cast<int>(kFloors.size());

// The application object creates every program-wide object (device proxy, channel
// configuration, colours, ambient pressure, main window), so its start-up is the top floor. Its
// class is declared in the shell, and lower code sees it only through that header, which names
// the higher objects by forward declaration.
constexpr std::array<std::string_view, 4> kApplicationObject = {
    "shell/Logger.cpp", "shell/ui/LoggerUi.h", "shell/ui/LoggerUi.cpp", "shell/ui/main.cpp"};

// Arrows against the order that are kept on purpose, each with its reason. Keep it short.
struct AllowedArrow
{
    std::string_view from;
    std::string_view to;
    std::string_view reason;
};
constexpr std::array<AllowedArrow, 0> kAllowedArrows = {};

struct Place
{
    int floor = 0;
    bool ui = false;
};

std::string Relative(const fs::path& file)
{
    return fs::relative(file, SYLMO_SOURCE_DIR).generic_string();
}

// Where a file of the program sits; false for files outside the floors (tests, tools, the
// resource library).
bool PlaceOf(const std::string& file, Place& place)
{
    if (std::find(kApplicationObject.begin(), kApplicationObject.end(), file) !=
        kApplicationObject.end()) {
        place = {kTopFloor, true};
        return true;
    }
    const std::string folder = file.substr(0, file.find('/'));
    const auto floor = std::find(kFloors.begin(), kFloors.end(), folder);
    if (floor == kFloors.end() || file.find('/') == std::string::npos)
        return false;
    place.floor = static_cast<int>(floor - kFloors.begin());
    place.ui = file.compare(folder.size(), 4, "/ui/") == 0;
    return true;
}

bool GoesDown(const Place& from, const Place& to)
{
    return to.floor <= from.floor && (from.ui || !to.ui);
}

// The quoted includes of every source file in the floors, by file.
std::map<std::string, std::vector<std::string>> ReadIncludes()
{
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::map<std::string, std::vector<std::string>> includes;
    for (const std::string_view floor : kFloors) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(SYLMO_SOURCE_DIR) / std::string(floor))) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::vector<std::string>& list = includes[Relative(entry.path())];
            std::ifstream in(entry.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, match, include))
                    list.push_back(match[1]);
        }
    }
    return includes;
}

bool Allowed(const std::string& from, const std::string& to)
{
    return std::any_of(
        kAllowedArrows.begin(), kAllowedArrows.end(),
        [&](const AllowedArrow& arrow) { return arrow.from == from && arrow.to == to; });
}

TEST(IncludeOrder, EveryIncludeGoesDownTheFloors)
{
    const auto includes = ReadIncludes();
    ASSERT_GT(includes.size(), 300u)
        << "the source folders were not found below " << SYLMO_SOURCE_DIR;
    std::vector<std::string> upwards;
    for (const auto& [file, targets] : includes) {
        Place from;
        ASSERT_TRUE(PlaceOf(file, from)) << file;
        for (const std::string& target : targets) {
            Place to;
            if (!PlaceOf(target, to))
                continue; // a header of the folder itself or of the build (moc, generated)
            if (!GoesDown(from, to) && !Allowed(file, target))
                upwards.push_back(file + " -> " + target);
        }
    }
    EXPECT_TRUE(upwards.empty()) << "includes against the floor order:\n  " << [&] {
        std::string text;
        for (const std::string& arrow : upwards)
            text += arrow + "\n  ";
        return text;
    }();
}

TEST(IncludeOrder, EveryKeptArrowIsStillThere)
{
    const auto includes = ReadIncludes();
    for (const AllowedArrow& arrow : kAllowedArrows) {
        const auto file = includes.find(std::string(arrow.from));
        ASSERT_NE(file, includes.end()) << arrow.from;
        EXPECT_NE(std::find(file->second.begin(), file->second.end(), arrow.to), file->second.end())
            << arrow.from << " -> " << arrow.to << " is gone: take it off the table";
    }
}

// A header that reaches itself through its includes compiles only by the accident of include
// guards and cannot be placed on any floor.
TEST(IncludeOrder, NoHeaderReachesItself)
{
    const auto includes = ReadIncludes();
    std::map<std::string, int> state; // 0 unseen, 1 on the current path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> circles;
    auto visit = [&](auto& self, const std::string& header) -> void {
        state[header] = 1;
        path.push_back(header);
        if (const auto found = includes.find(header); found != includes.end()) {
            for (const std::string& target : found->second) {
                if (state[target] == 1) {
                    std::string circle;
                    for (auto at = std::find(path.begin(), path.end(), target); at != path.end();
                         ++at)
                        circle += *at + " -> ";
                    circles.push_back(circle + target);
                } else if (state[target] == 0) {
                    self(self, target);
                }
            }
        }
        path.pop_back();
        state[header] = 2;
    };
    for (const auto& [file, targets] : includes)
        if (file.ends_with(".h") && state[file] == 0)
            visit(visit, file);
    EXPECT_TRUE(circles.empty()) << [&] {
        std::string text;
        for (const std::string& circle : circles)
            text += circle + "\n";
        return text;
    }();
}

} // namespace
