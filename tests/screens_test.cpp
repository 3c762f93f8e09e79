/*
 * Checks the game's screens by replaying scripted games on a fake host and feeding a prefix of its
 * recorded terminal output to an emulated Screen. FakeHost notes where the output stood at each
 * read, key wait and blocking point. A test can therefore cut the output at a chosen moment and
 * compare rows, cursor and colours there. Other tests count sleeps and writes, and check that
 * figures are overwritten in place rather than cleared.
 */
#include <gtest/gtest.h>

#include "console/colors.h"
#include "console/host.h"
#include "game/screens.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/pictures.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

// Parses only the first length bytes of output, giving the screen as it stood at that moment.
Screen screenUpTo(const FakeHost& fake, std::size_t length) {
    return Screen(std::string_view(fake.terminal).substr(0, length));
}

// The screen as the price is taken, just before it is cleared for the stand.
Screen screenAsThePriceIsTaken(const FakeHost& fake) {
    // Searches for the next clear-screen sequence from where the price read began, so the cut
    // falls after the typed price is echoed and before the stand is drawn.
    return screenUpTo(fake, fake.terminal.find("\x1b[H\x1b[2J", fake.beforeRead.at(dayPriceRead)));
}

// One expected foreground colour at a 0-based cell, with a label for the failure message.
struct ColorCheck {
    int column;
    int row;
    int color;
    const char* what;
};

void expectColors(const Screen& screen, std::initializer_list<ColorCheck> checks) {
    for (const auto& check : checks) EXPECT_EQ(screen.colorAt(check.column, check.row), check.color) << check.what;
}

// The cut falls just before the sugar question is read, with the cursor at column 20 of row 20,
// inside the prompt box.
TEST(DayStatusScreen, ShowsTheDayWithItsPricesAndNews) {
    const FakeHost fake = twoDaysOfTheExamples();
    const Screen screen = screenUpTo(fake, fake.beforeRead.at(daySugarRead));
    EXPECT_EQ(screen.rows(0, 22), trimmed(dayStatusExample()));
    EXPECT_EQ(screen.cursor(), std::make_pair(20, 20));

    // The console's black behind everything, the cells tabs pass over included.
    for (const auto& [column, row] : {std::pair{10, 3}, {26, 5}, {0, 0}, {60, 21}, {2, 6}}) {
        EXPECT_EQ(screen.backgroundAt(column, row), fBLACK) << column << "," << row;
    }
    expectColors(screen, {
        {0, 1, fBRIGHT_WHITE, "header rule"},     {19, 1, fBRIGHT_PURPLE, "day"},
        {21, 1, fBRIGHT_WHITE, "slash"},          {23, 1, fBRIGHT_PURPLE, "number of days"},
        {25, 1, fBRIGHT_WHITE, "header rule"},    {2, 2, fBRIGHT_WHITE, "inventory"},
        {33, 6, fBRIGHT_WHITE, "cash"},           {45, 2, fYELLOW, "warnings heading"},
        {45, 3, fYELLOW, "warnings rule"},        {45, 5, fYELLOW, "notice"},
        {0, 10, fBRIGHT_BLUE, "store frame"},     {16, 12, fYELLOW, "store name"},
        {16, 13, fYELLOW, "sugar label"},         {25, 13, fBRIGHT_TEAL, "dollar sign"},
        {26, 13, fBRIGHT_TEAL, "sugar price"},    {44, 13, fBRIGHT_BLUE, "frame after price"},
        {16, 14, fYELLOW, "water label"},         {25, 14, fBRIGHT_TEAL, "water price"},
        {16, 15, fYELLOW, "lemon label"},         {27, 15, fBRIGHT_TEAL, "lemon price"},
        {1, 21, fBRIGHT_BLUE, "prompt box"},      {3, 18, fYELLOW, "prompt"},
    });
}

// Purchases are drawn over the day status screen without clearing it, so leftovers stay. The lone
// g at the end of row 5 is what remains of the notice and is still yellow, while new figures and
// typed answers take their own colours.
TEST(PurchasesScreen, UpdatesFiguresInPlaceAndAsksThePrice) {
    const FakeHost fake = twoDaysOfTheExamples();
    const Screen screen = screenAsThePriceIsTaken(fake);
    EXPECT_EQ(screen.rows(0, 22), trimmed({
        "",
        "-------------- DAY 2 / 5 --------------",
        "| Your current inventory:             |      Please enter the price",
        "|       Number of Lemons:       14.5    |    of each glass (in cents):",
        "|       Litres of Water:        4.25     |   25",
        "|       Bags of Sugar:          1.964296                             g",
        "|       Total Cash              $6.35        millions of lemons! CHEAP!!!!",
        "| Max # Glasses You Can Sell:   17    |",
        "----------------------------------------",
        "",
        "____________________________________________",
        "|                                           |",
        "|               GROCERY STORE               |",
        "|               Sugar :  $7.35              |",
        "|               Water :  $0.2              |",
        "|               Lemons:  $0.12              |",
        "|___________________________________________|",
        " |                                         |",
        " | How many litres of water would you like?",
        " |                                         |",
        " |                  2                      |",
        " |_________________________________________|",
    }));
    expectColors(screen, {
        {33, 6, fBRIGHT_GREEN, "cash after a purchase"},
        {32, 3, fBRIGHT_WHITE, "new stock"},
        {20, 20, fBRIGHT_TEAL, "typed amount"},
        {45, 2, fBRIGHT_WHITE, "price question"},
        {45, 4, fBRIGHT_WHITE, "typed price"},
        {69, 5, fYELLOW, "remains of the notice"},
    });
}

// There are two key waits, one for each day's pause. The cut at the second shows day 2's stand: 7
// glasses at 25 cents make $1.75.
TEST(StandScreen, CountsTheSalesAndShowsTheIncome) {
    const FakeHost fake = twoDaysOfTheExamples();
    ASSERT_EQ(fake.atKeyWait.size(), 2u);
    const Screen screen = screenUpTo(fake, fake.atKeyWait[1]);
    EXPECT_EQ(screen.rows(0, 17), trimmed({
        "__________________________",
        "|       |      |         |",
        "|       | OPEN |         |",
        "|       |______|         |",
        "|========================|",
        " |                      |",
        " |   FIZZWHISTLETON     |",
        " |      25 cents        |",
        " |                      |",
        " |______________________|",
        "",
        "",
        "Sales for the day are:         7",
        "",
        "Your total income for the day: $1.75",
        "",
        "Press any key to continue . . .",
    }));
    expectColors(screen, {
        {0, 0, fBRIGHT_BLUE, "stand"},         {10, 2, fYELLOW, "open sign"},
        {15, 2, fBRIGHT_BLUE, "stand"},        {5, 6, fYELLOW, "name"},
        {8, 7, fBRIGHT_RED, "price"},          {12, 7, fBRIGHT_RED, "cents"},
        {24, 7, fBRIGHT_BLUE, "stand"},        {0, 12, fBRIGHT_WHITE, "sales label"},
        {31, 12, fBRIGHT_TEAL, "count"},       {0, 14, fBRIGHT_WHITE, "income label"},
        {31, 14, fBRIGHT_TEAL, "dollar sign"}, {32, 14, fBRIGHT_TEAL, "income"},
        {0, 16, fBRIGHT_WHITE, "pause prompt"},
    });
}

// Each count step moves to row 13, column 31 (one-based), writes a space and then the digit, so
// the character nine bytes past the escape's start is the count. Seven glasses show 0 to 7 on each
// day.
TEST(StandScreen, CountsNGlassesInNPlusOneSteps) {
    const FakeHost fake = twoDaysOfTheExamples();
    // Day 1 and day 2 each sold 7: eight waits of one sleep each, and each step shown
    // before its wait.
    EXPECT_EQ(fake.sleeps, 16);
    std::string counted;
    for (std::size_t at = fake.terminal.find("\x1b[13;31H "); at != std::string::npos;
         at = fake.terminal.find("\x1b[13;31H ", at + 1)) {
        counted += fake.terminal[at + 9];
    }
    EXPECT_EQ(counted, "0123456701234567");
}

// A negative count shows no figure and takes no sleep, while a count of 0 is shown once after one
// sleep. With -1 glass at 10 cents, the income is $-0.1.
TEST(StandScreen, CountsNothingBelowZeroAndZeroOnce) {
    const struct {
        std::string lemonsBought;
        int sleeps;
        std::string sales;
        std::string income;
        std::string verdict;
    } cases[] = {
        // Two lemons sold back leave -2 lemons: a capacity of -4 sells -1 glass.
        {"-2", 0, "Sales for the day are:", "Your total income for the day: $-0.1", "you made $10.1"},
        {"0", 1, "Sales for the day are:         0", "Your total income for the day: $0", "you made $10"},
    };
    for (const auto& c : cases) {
        FakeHost fake = scriptedGame({"1\n", "0\n", "0\n", c.lemonsBought + "\n", "0\n", "10\n"}, {0, 0, 0, 0, 0});
        play(fake);
        EXPECT_EQ(fake.sleeps, c.sleeps) << c.lemonsBought;
        const Screen screen = screenUpTo(fake, fake.atKeyWait.at(0));
        EXPECT_EQ(screen.row(12), c.sales);
        EXPECT_EQ(screen.row(14), c.income);
        EXPECT_NE(fake.terminal.find(c.verdict), std::string::npos) << c.lemonsBought;
    }
}

// Refusals on day 1 with $10.00: sugar at 600 cents, lemons at 10, water at 5.
TEST(PurchasesScreen, RefusesWhatTheCashCannotPayAndAsksAgain) {
    // Each refused amount is asked again. With 1000 cents of cash, 2 bags at 600, 100 lemons at 10
    // and 81 litres at 5 each cost too much, while 1 bag plus 80 litres costs exactly 1000.
    FakeHost fake = scriptedGame({"1\n", "0\n", "2\n", "1\n", "100\n", "0\n", "81\n", "80\n", "10\n"},
                                 {0, 0, 0, 0, 0});
    play(fake);
    const struct {
        int read;  // the read made after the refusal
        std::vector<std::string> rows;  // rows 17 to 20
    } refusals[] = {
        {3,
         {" |                                         | You do not have enough money",
          " | How many bags of sugar would you like?  | to buy 2 bags of sugar.",
          " |                                         | Please enter a new amount.",
          " |                                         |"}},
        {5,
         {" |                                         | You do not have enough money",
          " | How many lemons would you like to buy?  | to buy 100 lemons.",
          " |                                         | Please enter a new amount.",
          " |                                         |"}},
        {7,
         {" |                                         | You do not have enough money",
          " | How many litres of water would you like?  to buy 81 litres of water.",
          " |                                         | Please enter a new amount.",
          " |                                         |"}},
    };
    // The refusal text sits right of the box in rows 17 to 20. The water prompt is long enough to
    // cover the box's right edge, and the expected row 18 keeps that.
    for (const auto& refusal : refusals) {
        const Screen screen = screenUpTo(fake, fake.beforeRead.at(refusal.read));
        EXPECT_EQ(screen.rows(17, 4), refusal.rows) << "read " << refusal.read;
        EXPECT_EQ(screen.cursor(), std::make_pair(20, 20));
        EXPECT_EQ(screen.colorAt(3, 18), fYELLOW) << "the prompt is written again in its colour";
        EXPECT_EQ(screen.colorAt(45, 17), fBRIGHT_WHITE);
    }
    const Screen paidEverything = screenUpTo(fake, fake.beforeRead.at(8));
    EXPECT_EQ(paidEverything.row(6), "|       Total Cash              $0           millions of lemons! CHEAP!!!!") << "a cost equal to the cash is accepted";
    EXPECT_EQ(paidEverything.row(4), "|       Litres of Water:        80    |");
    EXPECT_EQ(paidEverything.row(20), " |                  80                     |");
    EXPECT_EQ(fake.randomsTaken, 5) << "a refusal draws no new prices";
}

TEST(PurchasesScreen, OverwritesFiguresWithoutClearingThem) {
    // Day 1 buys 2 bags, 18 lemons and 6 litres and sells 7 of its 24 glasses at 300
    // cents, so day 2 opens with 14.5 lemons and a capacity of 17. Selling 10 lemons back
    // leaves 4.5 lemons and a capacity of 9, each written over the longer figure.
    FakeHost fake = scriptedGame({"2\n", "0\n", "2\n", "18\n", "6\n", "300\n", "0\n", "-10\n", "0\n", "10\n"},
                                 {999, 0, 0, 0, 59, 0, 0, 0, 0});
    play(fake);
    const Screen before = screenUpTo(fake, fake.beforeRead.at(daySugarRead));
    ASSERT_EQ(before.row(3), "|       Number of Lemons:       14.5     |   ----------------------");
    ASSERT_EQ(before.row(7), "| Max # Glasses You Can Sell:   17     |");
    const Screen after = screenAsThePriceIsTaken(fake);
    // 4.5 written over 14.5 leaves the old last 5 behind as 4.55, and 9 over 17 leaves 97, because
    // nothing clears the old figure first.
    EXPECT_EQ(after.row(3), "|       Number of Lemons:       4.55     |   of each glass (in cents):");
    EXPECT_EQ(after.row(7), "| Max # Glasses You Can Sell:   97     |");
}

TEST(MarketWarnings, WideRangesBringStrikeAndDestructionNotices) {
    // Day 1 sells 100 lemons back for $10.00, so day 2 starts above $20.00.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {71, {"Florida Farmer's Strike!", "Price of Lemons is UPPPPP!!!!", "", ""}},
        {61, {"US Army declares lemons", "an Homeland Security Threat.", "All have been destroyed. Prices",
              "skyrocket!"}},
    };
    for (const auto& [drawn, notice] : cases) {
        // With cash above $20.00 the draws map straight to prices: lemon is drawn + 10, water 54 +
        // 5 and sugar 599 + 600 cents. A draw of 71 gives an 81-cent lemon and the strike notice;
        // 61 gives a 71-cent lemon and the destruction notice.
        FakeHost fake = scriptedGame({"2\n", "0\n", "0\n", "-100\n", "0\n", "0\n"}, {999, 0, 0, 0, 0, drawn, 54, 599});
        play(fake);
        const Screen screen = screenUpTo(fake, fake.beforeRead.at(daySugarRead));
        // The notice occupies rows 5 to 8 from column 45 on; a row shorter than that counts as an
        // empty notice line.
        for (int row = 5; row <= 8; ++row) {
            const std::string text = screen.row(row);
            EXPECT_EQ(text.size() > 45 ? text.substr(45) : "", notice[static_cast<std::size_t>(row - 5)])
                << "row " << row;
        }
        EXPECT_EQ(screen.row(6).substr(0, 39), "|       Total Cash              $29.99|");
        EXPECT_EQ(screen.row(13), "|               Sugar :  $11.99              |");
        EXPECT_EQ(screen.row(14), "|               Water :  $0.59              |");
        EXPECT_EQ(screen.row(15), "|               Lemons:  $0." + std::to_string(drawn + 10) + "              |");
    }
}

// writesAtBlock holds the running count of writes at each blocking point, so a difference of at
// most one between neighbours means no step's output is split across writes.
TEST(Output, EachScreenReachesTheTerminalInOneWrite) {
    const FakeHost fake = twoDaysOfTheExamples();
    ASSERT_FALSE(fake.writesAtBlock.empty());
    int previous = 0;
    for (std::size_t block = 0; block < fake.writesAtBlock.size(); ++block) {
        EXPECT_LE(fake.writesAtBlock[block] - previous, 1) << "writes before blocking point " << block;
        previous = fake.writesAtBlock[block];
    }
    // The whole day status screen, from the clear to the first question, is one write.
    const std::size_t firstDayScreen = fake.terminal.find("\x1b[H\x1b[2J");
    // The second read comes before the first clear, and the step from blocking point 1 to 2, which
    // holds that day screen, must be a single write.
    EXPECT_LT(fake.beforeRead.at(1), firstDayScreen);
    EXPECT_EQ(fake.writesAtBlock.at(2) - fake.writesAtBlock.at(1), 1);
}

// Each sleep lasts until the next whole second. Zero or negative seconds never sleep, 1 and 2 each
// sleep once, and 3 sleeps twice.
TEST(Wait, ReturnsAtTheFirstTickOfTheSecondsCount) {
    const struct {
        std::int32_t seconds;
        int sleeps;  // each until the clock's next whole second, starting 0.7 s into one
    } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {2, 1}, {3, 2}};
    for (const auto& c : cases) {
        FakeHost fake;
        // Leaves 700 ms past a whole second, so the clock starts 0.7 s into one.
        fake.clockMillis = 1'000'000'000'700;
        setHost(fake);
        wait(c.seconds);
        EXPECT_EQ(fake.sleeps, c.sleeps) << "wait(" << c.seconds << ")";
    }
    FakeHost transcript;
    transcript.inputTty = transcript.outputTty = false;
    setHost(transcript);
    wait(3);
    EXPECT_EQ(transcript.sleeps, 0) << "nobody watches a count written to a file";
}

}  // namespace
}  // namespace fizz
