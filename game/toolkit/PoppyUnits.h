#pragma once
// PoppyUnits: two small random helpers. Both draw from the game's one shared generator
// (ZKUtils::randomEngine, seeded from the random device and reseedable by tests).
// Main thread only.
#include <vector>

namespace PoppyUnits {

// Hands out the numbers 1..n at random without repeating one until it is released.
class Filter {
 public:
  struct Record {
    int value = 0;
    bool used = false;
  };

  // Empties the list and fills it with 1..n, none used.
  void addData(int n);
  // A random unused value, now used; 0 when every value is used or the list is empty.
  // Every call reshuffles the whole list, so every unused value is equally likely.
  int getFilerRandomData();
  // Marks the first unused record of value v used (nothing when there is none).
  void setFildData(int v);
  // Marks the first used record of value v unused (nothing when there is none).
  void setNoFildData(int v);

  const std::vector<Record>& records() const { return _records; }

 private:
  std::vector<Record> _records;
};

// A uniform random integer.
class RandomInt {
 public:
  // Uniform in 0..n, both included; 0 for n <= 0.
  static int getRandomNum(int n);
};

}  // namespace PoppyUnits
