// Segment ids, component names and the names of timers and samples.
#include <array>
#include <cstdio>

#include "engine.h"

namespace vinelark {
namespace {

// Man cells, row after row from the bottom; row 5 lacks columns 2, 3, 4.
constexpr bool ManCellExists(int col, int row) {
  if (col < 1 || col > 11 || row < 1 || row > 5) return false;
  return !(row == 5 && col >= 2 && col <= 4);
}

// Rubber cells sit in the even columns 0 to 12, seven to a row; row 5 lacks column 0, which leaves
// 34 cells.
constexpr bool RubberCellExists(int col, int row) {
  if (col < 0 || col > 12 || (col % 2) != 0 || row < 1 || row > 5) return false;
  return !(row == 5 && col == 0);
}

struct CellTables {
  std::array<std::array<SegmentId, 6>, 13> man{};
  std::array<std::array<SegmentId, 6>, 13> rubber{};
  std::array<std::pair<int, int>, kManCellCount> manCell{};
  std::array<std::pair<int, int>, kRubberCellCount> rubberCell{};
};

// Numbers the cells row by row, left to right, and records both directions in one pass so that
// they agree. Man row 1 takes offsets 0 to 10, so column 5 of row 2 gets 11 + 4 = 15. The gap in
// row 5 uses up no numbers: column 1 is 44 and column 5 is 45.
constexpr CellTables BuildTables() {
  CellTables t{};
  // Zero is itself a segment id, so places without a cell need an explicit kNoSegment.
  for (auto& col : t.man) col.fill(kNoSegment);
  for (auto& col : t.rubber) col.fill(kNoSegment);
  int m = 0;
  int r = 0;
  for (int row = 1; row <= 5; ++row) {
    for (int col = 0; col <= 12; ++col) {
      if (ManCellExists(col, row)) {
        t.man[col][row] = kFirstMan + m;
        t.manCell[m++] = {col, row};
      }
      if (RubberCellExists(col, row)) {
        t.rubber[col][row] = kFirstRubber + r;
        t.rubberCell[r++] = {col, row};
      }
    }
  }
  return t;
}

constexpr CellTables kCells = BuildTables();
// Too small a count already fails to compile, as BuildTables would write past the array; too large
// a count leaves the last pair at {0, 0}, which these assertions catch.
static_assert(kCells.manCell[kManCellCount - 1].first == 11);
static_assert(kCells.rubberCell[kRubberCellCount - 1].first == 12);
// The inline arithmetic of RubberSeg agrees with the table, cell by cell.
constexpr bool RubberSegMatchesTable() {
  // Columns -1 and 13 and row 0 are included so that RubberSeg is also checked just outside the
  // grid.
  for (int col = -1; col <= 13; ++col) {
    for (int row = 0; row <= 5; ++row) {
      const SegmentId table = col >= 0 && col <= 12 && row >= 1 ? kCells.rubber[col][row] : kNoSegment;
      if (RubberSeg(col, row) != table) return false;
    }
  }
  return true;
}
static_assert(RubberSegMatchesTable());

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

SegmentId ManSeg(int col, int row) {
  // Guards only the array bounds; a missing cell inside them, such as (3, 5), gets kNoSegment from
  // the table.
  if (col < 0 || col > 12 || row < 0 || row > 5) return kNoSegment;
  return kCells.man[col][row];
}

SegmentId MonkeySeg(int i) { return (i >= 1 && i <= kMonkeyCount) ? kFirstMonkey + i - 1 : kNoSegment; }
SegmentId WomanSeg(int i) { return (i >= 1 && i <= kWomanCount) ? kFirstWoman + i - 1 : kNoSegment; }
SegmentId BonusSeg(int i) { return (i >= 1 && i <= kBonusCount) ? kFirstBonus + i - 1 : kNoSegment; }
SegmentId BonusBarSeg(int i) {
  return i >= kFirstBonusBarIndex && i <= kLastBonusBarIndex ? kFirstBonusBar + i - kFirstBonusBarIndex : kNoSegment;
}
SegmentId LifeSeg(int i) { return (i >= 1 && i <= kLifeCount) ? kFirstLife + i - 1 : kNoSegment; }

// Inverse of ManSeg. When the id is no man cell, col and row are left untouched.
bool ManCellOf(SegmentId id, int& col, int& row) {
  if (id < kFirstMan || id >= kFirstMan + kManCellCount) return false;
  col = kCells.manCell[id - kFirstMan].first;
  row = kCells.manCell[id - kFirstMan].second;
  return true;
}

bool RubberCellOf(SegmentId id, int& col, int& row) {
  if (id < kFirstRubber || id >= kFirstRubber + kRubberCellCount) return false;
  col = kCells.rubberCell[id - kFirstRubber].first;
  row = kCells.rubberCell[id - kFirstRubber].second;
  return true;
}

// The range tests after the cells need the blocks numbered in the order monkey, woman, bonus,
// bonus bar, life, miss, each ending where the next begins. The form finds its elements by these
// names and aborts on an unknown one, so a changed spelling must match the layout.
std::string SegmentName(SegmentId id) {
  int col = 0;
  int row = 0;
  if (ManCellOf(id, col, row)) return "Im_Man" + TwoDigits(col) + TwoDigits(row);
  if (RubberCellOf(id, col, row)) return "Im_Rubber" + TwoDigits(col) + TwoDigits(row);
  if (id >= kFirstMonkey && id < kFirstWoman) return "Im_Monkey" + std::to_string(id - kFirstMonkey + 1);
  if (id >= kFirstWoman && id < kFirstBonus) return "Im_Woman" + std::to_string(id - kFirstWoman + 1);
  if (id >= kFirstBonus && id < kFirstBonusBar) return "Im_Bonus" + std::to_string(id - kFirstBonus + 1);
  if (id >= kFirstBonusBar && id < kFirstLife) return "Im_BonusN" + std::to_string(id - kFirstBonusBar + 3);
  if (id >= kFirstLife && id < kMissSegment) return "Im_Life" + std::to_string(id - kFirstLife + 1);
  if (id == kMissSegment) return "Im_Miss";
  return {};
}

std::string Screen::Readout() const {
  std::string out;
  for (int p = 1; p <= kDigitPositions; ++p) {
    // A hidden or blank position becomes a space, so the text keeps kDigitPositions characters and
    // each digit its place.
    out += (digitShown[p] && digitGlyph[p] != kBlankGlyph) ? static_cast<char>('0' + digitGlyph[p]) : ' ';
  }
  return out;
}

std::string DigitPositionName(int pos) {
  if (pos < 1 || pos > kDigitPositions) return {};
  return "Im_NumPos" + std::to_string(pos);
}

const char* TimerName(TimerId id) {
  // Entries are picked by the numeric value of TimerId, as in CreationInterval, so a new timer
  // needs its place in both tables.
  static constexpr const char* kNames[kTimerCount] = {
      "TimerGame",     "TimerStart",    "TimerMiss",      "TimerBonus", "TimerMove",       "TimerMoveUp",
      "TimerMoveDown", "TimerJumpLeft", "TimerJumpRight", "TimerCake",  "TimerGameAblink", "TimerGameBblink"};
  int i = static_cast<int>(id);
  return (i >= 0 && i < kTimerCount) ? kNames[i] : "";
}

int CreationInterval(TimerId id) {
  static constexpr int kIntervals[kTimerCount] = {1, 1, 1, 1, 340, 340, 300, 300, 300, 1, 480, 480};
  const int i = static_cast<int>(id);
  return (i >= 0 && i < kTimerCount) ? kIntervals[i] : 1;
}

const char* KeyName(Key key) {
  static constexpr const char* kNames[] = {"Left", "Right", "Up", "Down", "Ctrl"};
  const int i = static_cast<int>(key);
  // The literal 5 is the length of kNames and must change with it.
  return (i >= 0 && i < 5) ? kNames[i] : "";
}

const char* SampleName(Sample s) {
  static constexpr const char* kNames[kSampleCount] = {"Start",  "Move", "Jump", "MoveUp", "Bonus",
                                                       "Bonus2", "Miss", "Cake", "Over"};
  int i = static_cast<int>(s);
  return (i >= 0 && i < kSampleCount) ? kNames[i] : "";
}

}  // namespace vinelark
