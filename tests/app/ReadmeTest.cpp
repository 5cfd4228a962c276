// README.md as a newcomer reads it: its Options table says what `virel --help` says, group by group
// and word for word, and every command block marked runnable (a fence opened with "```sh runnable")
// there and in docs/ runs as written, `scripts/run` being this build's `virel run`, each QA answer a
// success and no error logged; the Quick start's two walks end on the phone's and the desktop's Home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;

// The root from which README.md, docs and the blocks' working directory are all resolved.
const fs::path kRepository = fs::path(VIREL_SOURCE_ASSETS_DIR).parent_path();

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file that cannot be opened reads as empty text, so it shows up as a failed expectation and not
// as an exception.
std::string ReadText(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Strips spaces only, and text made of nothing but spaces becomes empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The lines of a "## " section, without its heading.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& heading) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines) {
        // Every "## " heading decides afresh, so the section ends at the next one. A "### " line
        // does not match and stays in the section as content.
        if (line.rfind("## ", 0) == 0) inside = line == heading;
        else if (inside) section.push_back(line);
    }
    return section;
}

// "group: --option ARG: what it does", one entry per option, in the order shown.
std::vector<std::string> HelpOptions() {
    std::vector<std::string> options;
    std::string group;
    for (const std::string& line : Lines(HelpText())) {
        if (line == "platform facts:") break;
        if (!line.empty() && line[0] != ' ' && line.back() == ':') {
            group = line.substr(0, line.size() - 1);
        } else if (!group.empty() && line.rfind("  --", 0) == 0) {
            // At least two spaces must part an option from its description, and the search starts
            // past the indent. In "  --option ARG  what it does" the gap is at 14, which leaves
            // "--option ARG" and "what it does".
            const auto gap = line.find("  ", 2);
            options.push_back(group + ": " + line.substr(2, gap - 2) + ": " + Trim(line.substr(gap)));
        } else if (!group.empty() && !options.empty() && line.rfind("   ", 0) == 0) {
            // A deeper indented line continues the description above it, joined by one space to
            // match the single table cell.
            options.back() += " " + Trim(line);
        }
    }
    return options;
}

std::vector<std::string> ReadmeOptions(const std::vector<std::string>& readme) {
    std::vector<std::string> options;
    std::string group;
    for (const std::string& line : Section(readme, "## Options")) {
        // Only table rows pass. A separator row adds nothing either, as its first cell is neither
        // bold nor in backticks.
        if (line.rfind("| ", 0) != 0 || line.rfind("| option |", 0) == 0) continue;
        const auto split = line.find(" | ");
        const std::string first = Trim(line.substr(2, split - 2));
        // The second cell runs to the last bar of the row, so a bar inside the description is
        // kept.
        const std::string second = Trim(line.substr(split + 3, line.rfind('|') - split - 3));
        // A bold first cell names the group for the rows below it: "**run**" has 7 characters, and
        // the middle 3 give "run".
        if (first.size() > 4 && first.rfind("**", 0) == 0) group = first.substr(2, first.size() - 4);
        else if (first.size() > 2 && first.front() == '`') options.push_back(group + ": " + first.substr(1, first.size() - 2) + ": " + second);
    }
    return options;
}

TEST(ReadmeTest, TheOptionsTableIsTheHelpGroupByGroup) {
    const auto help = HelpOptions();
    // Guards against a parser that matches nothing, since two empty lists would compare equal.
    ASSERT_GT(help.size(), 20u) << HelpText();
    EXPECT_EQ(ReadmeOptions(Lines(ReadText(kRepository / "README.md"))), help);
}

struct Block {
    std::string section;  // the file and its "## " heading
    std::string script;
};

void AddRunnableBlocks(const fs::path& file, std::vector<Block>& blocks) {
    const std::string name = fs::relative(file, kRepository).string();
    std::string section = name;
    bool inside = false;
    for (const std::string& line : Lines(ReadText(file))) {
        // The inside cases come before the heading case, so a shell comment starting with "## "
        // goes into the script and does not rename the section.
        if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            blocks.back().script += line + "\n";
        } else if (line == "```sh runnable") {
            inside = true;
            blocks.push_back({section, ""});
        } else if (line.rfind("## ", 0) == 0) {
            section = name + ": " + line.substr(3);
        }
    }
}

std::vector<Block> RunnableBlocks() {
    std::vector<Block> blocks;
    AddRunnableBlocks(kRepository / "README.md", blocks);
    std::vector<fs::path> docs;
    for (const auto& entry : fs::directory_iterator(kRepository / "docs"))
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the block order, and with it the numbered work
    // folders, the same between runs.
    std::sort(docs.begin(), docs.end());
    for (const auto& doc : docs) AddRunnableBlocks(doc, blocks);
    return blocks;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, because a work folder put in place of "/tmp/"
    // may itself contain "/tmp/" and would otherwise be replaced without end. The text searched
    // for must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(ReadmeTest, RunnableBlocksRunAsWrittenAndTheQuickStartWalksReachHome) {
    const auto blocks = RunnableBlocks();
    const fs::path dir = fs::path(::testing::TempDir()) / "virel-readme-blocks";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> homes;  // the Quick start's answers that saw a Home
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].section + " block: " + blocks[i].script);
        const fs::path work = dir / std::to_string(i);
        fs::create_directories(work);
        // Its own temporary folder and Game Link port, so that runs beside it share neither.
        std::string script = Replaced(blocks[i].script, "/tmp/", work.string() + "/");
        // Done after the "/tmp/" replacement, so a binary path containing "/tmp/" is left alone.
        // The port is picked once per block and shared by its run commands.
        script = Replaced(script, "scripts/run ", std::string("\"") + VIREL_BINARY + "\" run --game-link-port " +
                                                      std::to_string(virel::testing::FreePort()) + " ");
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before bash reads it.
        std::ofstream(work / "block.sh") << script;
        const fs::path output = work / "output";
        // Blocks use paths relative to the repository root. With -e and pipefail, a failure in the
        // middle of a block or a pipe reaches the exit status, and 2>&1 puts logged errors in the
        // output scanned below.
        const std::string command = "cd \"" + kRepository.string() + "\" && bash -e -o pipefail \"" +
                                    (work / "block.sh").string() + "\" >\"" + output.string() + "\" 2>&1";
        const int status = std::system(command.c_str());
        const std::string printed = ReadText(output);
        EXPECT_EQ(status, 0) << printed;
        size_t answers = 0;
        for (const std::string& line : Lines(printed)) {
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
            // Other output is allowed, but only after the error check above has seen it.
            if (line.rfind("{\"op\":", 0) != 0) continue;
            ++answers;
            EXPECT_NE(line.find("\"success\":true"), std::string::npos) << line;
            if (blocks[i].section == "README.md: Quick start" && line.rfind("{\"op\":\"assert_visible\",\"success\":true", 0) == 0)
                homes.push_back(line);
        }
        // Without this, a block that printed no answers would pass the loop above unchecked.
        EXPECT_GT(answers, 0u) << "a runnable block shows a QA answer: " << printed;
    }
    // Asserted before indexing. Blocks run in README order, so the phone's Home is first and the
    // desktop's second.
    ASSERT_EQ(homes.size(), 2u);
    EXPECT_NE(homes[0].find("\"name\":\"Mobile Screen Home Screen - with\""), std::string::npos) << homes[0];
    EXPECT_NE(homes[1].find("\"name\":\"Desktop Screen Home Screen - Ple\""), std::string::npos) << homes[1];
}

}  // namespace
}  // namespace virel::app
