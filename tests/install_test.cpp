// Installation as a user and Debian's tools see it: `cmake --install` of this build
// tree into scratch prefixes, the .deb that cpack makes of it, and the two options
// that answer without starting the console. Nothing is installed on the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/engine_process.h"

namespace fs = std::filesystem;

namespace {

struct CommandResult {
    int status;
    std::string out;
};

// Runs a shell command line; standard error is merged into the output.
CommandResult run(const std::string& command) {
    CommandResult result{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) result.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

bool on_path(const std::string& tool) { return run("command -v " + tool).status == 0; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "tolvera-install-XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::uint32_t big_endian(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Empty when the bytes are a PNG whose chunks run from IHDR to IEND with consistent
// lengths and a picture of a size a front end's engine list can show; else why not.
std::string png_fault(const std::string& png) {
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return "no PNG signature";
    std::size_t at = 8;
    std::vector<std::string> kinds;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = big_endian(png, at);
        kinds.push_back(png.substr(at + 4, 4));
        if (kinds.size() == 1) {
            if (kinds[0] != "IHDR" || length != 13) return "first chunk is not a 13-byte IHDR";
            const std::uint32_t width = big_endian(png, at + 8), height = big_endian(png, at + 12);
            if (width == 0 || height == 0 || width > 256 || height > 256) return "odd picture size";
        }
        at += 12 + length;
    }
    if (at != png.size()) return "chunk lengths do not add up to the file";
    if (kinds.empty() || kinds.back() != "IEND") return "no IEND chunk at the end";
    if (std::count(kinds.begin(), kinds.end(), "IDAT") == 0) return "no image data";
    return "";
}

// `cmake --install` of this build tree; DESTDIR empty for a direct install.
CommandResult install_build(const fs::path& prefix, const fs::path& destdir = {}) {
    std::string env = destdir.empty() ? "" : "DESTDIR=" + quoted(destdir) + " ";
    return run(env + quoted(TOLVERA_CMAKE) + " --install " + quoted(TOLVERA_BUILD_DIR) + " --prefix " +
               quoted(prefix));
}

const char* const ENGINE = "games/tolvera";
const char* const PLUGIN = "share/games/plugins/xboard/tolvera.eng";
const char* const LOGO = "share/games/plugins/logos/tolvera.png";
const char* const MAN_PAGE = "share/man/man6/tolvera.6";

}  // namespace

TEST(Install, UserPrefixGetsEngineLinkPluginLogoAndManPage) {
    ScratchDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path prefix = tmp.path() / "prefix";
    const CommandResult install = install_build(prefix);
    ASSERT_EQ(install.status, 0) << install.out;

    const fs::path engine = prefix / ENGINE, link = prefix / "bin/tolvera";
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(engine)));
    EXPECT_EQ(access(engine.c_str(), X_OK), 0);
    EXPECT_TRUE(fs::exists(link) && fs::equivalent(link, engine));
    // The installed copy runs from its new place, through the link as well.
    const CommandResult version = run(quoted(link) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Tolvera II 1.05\n");

    // Outside /usr the front end cannot count on PATH: the entry names the absolute path.
    EXPECT_EQ(read_file(prefix / PLUGIN), "plugin spec 0.0\n" + engine.string() + "\nchess\n");
    EXPECT_EQ(png_fault(read_file(prefix / LOGO)), "");

    const fs::path man_page = prefix / MAN_PAGE;
    ASSERT_TRUE(fs::is_regular_file(man_page));
    if (on_path("man")) {
        ScratchDir out;
        const CommandResult man = run("(MANWIDTH=80 man --warnings -l " + quoted(man_page) + " 2>" +
                                      quoted(out.path() / "warnings") + " >" + quoted(out.path() / "page") + ")");
        EXPECT_EQ(man.status, 0) << man.out;
        EXPECT_EQ(read_file(out.path() / "warnings"), "");
        const std::string page = read_file(out.path() / "page");
        for (const char* heading : {"NAME", "SYNOPSIS", "XBOARD PROTOCOL", "TOOLS", "EXIT STATUS"})
            EXPECT_NE(page.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
    }
}

TEST(Install, SystemPrefixKeepsDebianLayoutAndBareCommand) {
    ScratchDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const CommandResult install = install_build("/usr", tmp.path());
    ASSERT_EQ(install.status, 0) << install.out;
    const fs::path usr = tmp.path() / "usr";
    EXPECT_TRUE(fs::is_regular_file(usr / ENGINE));
    EXPECT_FALSE(fs::exists(fs::symlink_status(usr / "bin/tolvera")));
    EXPECT_EQ(read_file(usr / PLUGIN), "plugin spec 0.0\ntolvera\nchess\n");
}

TEST(Package, DebIsTolvera105InGamesNeedingOnlyTheRuntime) {
    if (!on_path("dpkg-deb") || !on_path("dpkg-shlibdeps")) GTEST_SKIP() << "no Debian package tools";
    ScratchDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const CommandResult pack = run(quoted(TOLVERA_CPACK) + " -G DEB -B " + quoted(tmp.path()) + " --config " +
                                   quoted(fs::path(TOLVERA_BUILD_DIR) / "CPackConfig.cmake"));
    ASSERT_EQ(pack.status, 0) << pack.out;
    fs::path deb;
    for (const fs::directory_entry& e : fs::directory_iterator(tmp.path()))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << pack.out;
    EXPECT_EQ(deb.filename().string().rfind("tolvera_1.05_", 0), 0u) << deb;

    auto field = [&](const std::string& name) { return run("dpkg-deb --field " + quoted(deb) + " " + name).out; };
    EXPECT_EQ(field("Package"), "tolvera\n");
    EXPECT_EQ(field("Version"), "1.05\n");
    EXPECT_EQ(field("Section"), "games\n");
    EXPECT_NE(field("Maintainer"), "\n");

    // Depends: "libc6 (>= 2.34), libgcc-s1 (>= 3.0), ..." with names from the runtime only.
    // A sanitizer build links the sanitizers' libraries too; no package is made from it.
    std::set<std::string> runtime = {"libc6", "libstdc++6", "libgcc-s1"};
    if (TOLVERA_SANITIZED) runtime.insert({"libasan8", "libubsan1"});
    std::set<std::string> depends;
    std::istringstream list(field("Depends"));
    for (std::string item; std::getline(list, item, ',');) {
        std::istringstream words(item);
        std::string name;
        words >> name;
        depends.insert(name);
    }
    EXPECT_TRUE(depends.count("libc6")) << field("Depends");
    for (const std::string& name : depends) EXPECT_TRUE(runtime.count(name)) << name;

    // Every file under /usr, laid out as a system install; directories aside.
    const CommandResult contents = run("dpkg-deb --contents " + quoted(deb));
    ASSERT_EQ(contents.status, 0) << contents.out;
    std::set<std::string> files;
    std::string engine_mode;
    std::istringstream lines(contents.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cols(line);
        std::string mode, owner, size, date, time, path;
        cols >> mode >> owner >> size >> date >> time >> path;
        EXPECT_EQ(path.rfind("./usr/", 0), 0u) << line;
        if (mode[0] == 'd') continue;
        files.insert(path);
        if (path == std::string("./usr/") + ENGINE) engine_mode = mode;
    }
    const std::set<std::string> expected = {std::string("./usr/") + ENGINE, std::string("./usr/") + PLUGIN,
                                            std::string("./usr/") + LOGO, std::string("./usr/") + MAN_PAGE};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(engine_mode, "-rwxr-xr-x");
    const CommandResult plugin =
        run("dpkg-deb --fsys-tarfile " + quoted(deb) + " | tar -xOf - ./usr/" + PLUGIN);
    EXPECT_EQ(plugin.out, "plugin spec 0.0\ntolvera\nchess\n");
}

TEST(CommandLine, HelpAndVersionAnswerAndExitWithoutTheConsole) {
    EngineProcess version({"--version"});
    EXPECT_EQ(version.read_to_end(), "Tolvera II 1.05\n");
    EXPECT_EQ(version.wait_exit(), 0);

    EngineProcess help({"--help"});
    const std::string out = help.read_to_end();
    EXPECT_EQ(help.wait_exit(), 0);
    EXPECT_EQ(out.rfind("Usage: tolvera", 0), 0u) << out;
    for (const char* text : {"perft DEPTH [FEN]", "bench [DEPTH]", "eval [FEN]", "--version", "xboard", "tolvera uci"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
    EXPECT_EQ(out.find("JUEGAN"), std::string::npos) << "the console started";
    EXPECT_EQ(help.stderr_text(), "");
}
