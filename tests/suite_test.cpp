// The console's TEST over pipes. A line sent right after TEST is a key waiting on
// the input, so every search stops at its first poll and the suite runs in moments.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "interface/test_positions.h"
#include "support/engine_process.h"

namespace {

TEST(Suite, PrintsEveryTitleInOrderWithItsSideBanner) {
    const std::set<int> black_to_move = {1, 5, 6, 10, 12, 19, 21, 23, 24, 27, 30};
    EngineProcess e;
    e.read_until("Su jugada: ");
    e.send("TEST");
    e.send("d");  // the key: it stops the searches and then begins the next console line
    const std::string out = e.read_until("Su jugada: ", 120000);
    ASSERT_TRUE(e.found()) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);

    std::size_t at = 0;
    for (int i = 0; i < TEST_POSITION_COUNT; ++i) {
        const std::string title = test_positions[i].title;
        const std::size_t found = out.find(title, at);
        ASSERT_NE(found, std::string::npos) << "title " << i + 1;
        const std::string banner = black_to_move.count(i + 1) ? " NEGRAS JUEGAN  \n\n" : " BLANCAS JUEGAN \n\n";
        EXPECT_EQ(out.substr(found + title.size(), banner.size()), banner) << "title " << i + 1;
        at = found + title.size();
        const std::size_t next = i + 1 < TEST_POSITION_COUNT ? out.find(test_positions[i + 1].title, at) : out.size();
        ASSERT_NE(next, std::string::npos);
        const std::string search = out.substr(at, next - at);
        EXPECT_NE(search.find("Mi jugada: "), std::string::npos) << "the engine moved in position " << i + 1;
        EXPECT_EQ(search.find("JUEGAN", banner.size()), std::string::npos)
            << "no banner after the engine's move in test mode, position " << i + 1;
    }
    // The key line "d" is read after the suite, from the stream it was pushed back to.
    EXPECT_EQ(e.read_until("Su jugada: "), " BLANCAS JUEGAN \n\nSu jugada: ") << "white to move after the last position";
}

}  // namespace
