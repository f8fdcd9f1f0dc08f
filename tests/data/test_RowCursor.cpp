#include "data/RowCursor.h"
#include "data/RowSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vellix;

namespace {

enum class Move { First, Last, Next, Prior, To };

struct Step
{
    Move move;
    int to; // Move::To's row
    int row; // after the move; -1 for none
    bool atBeginning;
    bool atEnd;
};

struct Case
{
    const char *name;
    int rows;
    std::vector<Step> steps; // after opening: row 0 (or none), at the beginning
};

const Case kCases[] = {
    {"three rows", 3,
        {{Move::Next, 0, 1, false, false}, {Move::Next, 0, 2, false, false},
            {Move::Next, 0, 2, false, true}, {Move::Prior, 0, 1, false, false},
            {Move::Last, 0, 2, false, true}, {Move::First, 0, 0, true, false},
            {Move::Prior, 0, 0, true, false}, {Move::To, 2, 2, false, false},
            {Move::To, 2, 2, false, false}, {Move::Last, 0, 2, false, true},
            {Move::To, 2, 2, false, true}}},
    // A refused step forward leaves the beginning: the first command then moves again.
    {"one row", 1,
        {{Move::Next, 0, 0, false, true}, {Move::Prior, 0, 0, true, false},
            {Move::Last, 0, 0, false, true}, {Move::First, 0, 0, true, false}}},
    {"no rows", 0,
        {{Move::Next, 0, -1, true, true}, {Move::Prior, 0, -1, true, true},
            {Move::Last, 0, -1, true, true}, {Move::First, 0, -1, true, true}}},
};

template<class Set>
void run(Set &set, const Case &c, int (*rowOf)(const Set &), bool (*bof)(const Set &),
    bool (*eof)(const Set &))
{
    EXPECT_EQ(rowOf(set), c.rows > 0 ? 0 : -1);
    EXPECT_TRUE(bof(set));
    EXPECT_EQ(eof(set), c.rows == 0);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step &s = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (s.move) {
        case Move::First:
            set.first();
            break;
        case Move::Last:
            set.last();
            break;
        case Move::Next:
            set.next();
            break;
        case Move::Prior:
            set.prior();
            break;
        case Move::To:
            if constexpr (std::is_same_v<Set, RowCursor>)
                set.moveTo(s.to);
            else
                set.setRecNo(s.to + 1);
            break;
        }
        EXPECT_EQ(rowOf(set), s.row);
        EXPECT_EQ(bof(set), s.atBeginning);
        EXPECT_EQ(eof(set), s.atEnd);
    }
}

} // namespace

// The cursor of the query windows' grids and the data modules' result sets keep the same end
// flags through the same moves.
TEST(RowEnds, CursorAndResultSetKeepTheSameFlags)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        RowCursor cursor;
        cursor.open(c.rows);
        run<RowCursor>(
            cursor, c, [](const RowCursor &s) { return s.row(); },
            [](const RowCursor &s) { return s.atBeginning(); },
            [](const RowCursor &s) { return s.atEnd(); });

        // The set shows every other row; the hidden ones are never current.
        RowSet<int> set;
        std::vector<int> rows;
        for (int i = 0; i < 2 * c.rows; ++i)
            rows.push_back(i);
        set.setFilter([](const int &v) { return v % 2 == 1; });
        set.setFiltered(true);
        set.open(rows);
        run<RowSet<int>>(
            set, c, [](const RowSet<int> &s) { return s.recNo() - 1; },
            [](const RowSet<int> &s) { return s.bof(); },
            [](const RowSet<int> &s) { return s.eof(); });
    }
}

// Closing puts both at both ends; a walk to the end by next() ends at the end, as the
// selection's propagation loops rely on.
TEST(RowEnds, CloseAndWalk)
{
    RowSet<int> set;
    set.open({1, 2, 3});
    int seen = 0;
    for (set.first(); !set.eof(); set.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    set.close();
    EXPECT_TRUE(set.bof());
    EXPECT_TRUE(set.eof());
    RowCursor cursor;
    cursor.open(3);
    cursor.close();
    EXPECT_TRUE(cursor.atBeginning() && cursor.atEnd());
    EXPECT_EQ(cursor.row(), -1);
}
