#include "game/toolkit/PoppyUnits.h"

#include <random>
#include <utility>

#include "framework/utils/ZKUtils.h"

namespace PoppyUnits {

void Filter::addData(int n) {
  _records.clear();
  for (int v = 1; v <= n; ++v) _records.push_back(Record{v, false});
}

int Filter::getFilerRandomData() {
  std::mt19937& engine = ZKUtils::randomEngine();
  // The standard shuffle: record i swaps with one drawn uniformly from 0..i.
  for (size_t i = 1; i < _records.size(); ++i) {
    std::uniform_int_distribution<size_t> pick(0, i);
    std::swap(_records[i], _records[pick(engine)]);
  }
  for (Record& record : _records) {
    if (!record.used) {
      record.used = true;
      return record.value;
    }
  }
  return 0;
}

void Filter::setFildData(int v) {
  for (Record& record : _records) {
    if (record.value == v && !record.used) {
      record.used = true;
      return;
    }
  }
}

void Filter::setNoFildData(int v) {
  for (Record& record : _records) {
    if (record.value == v && record.used) {
      record.used = false;
      return;
    }
  }
}

int RandomInt::getRandomNum(int n) {
  if (n <= 0) return 0;
  // A fresh minimal-standard generator per call, seeded from the shared generator.
  std::minstd_rand0::result_type seed = ZKUtils::randomEngine()() % 2147483647u;
  if (seed == 0) seed = 1;
  std::minstd_rand0 generator(seed);
  std::uniform_int_distribution<int> draw(0, n);
  return draw(generator);
}

}  // namespace PoppyUnits
