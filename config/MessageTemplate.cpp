/*
 * Loads the player's texts for the current language into the shared message table. A lookup
 * through Tem or Lis calls InitData, which does nothing while the language name is unchanged and
 * otherwise inserts exactly one of the two row sets. Since the other set is not loaded, there is
 * no fallback from one language to the other.
 */
#include "config/MessageTemplate.h"

#include <cstddef>

namespace {
// Points at string literals; MessageTemplate copies both into std::string when a row is built.
struct MessageRow {
  const char* key;
  const char* text;
};

// The two digits after "achieve" are zero-padded, so the table's byte-wise order is also the
// numeric order: "achieve09" sorts before "achieve10". Texts 02, 03, 25 and 28 hold no "%d"; the
// achievements with those indexes have a target of 1.
const MessageRow kChineseRows[] = {
    {"poppy:more", "对不起，你缺少\n足够的爱心。"},
    {"poppy:back", "你确定你要离开吗？"},
    {"p033:achieve02", "完成所有的小游戏"},
    {"p033:achieve03", "第一次玩家手动切换到游乐园后层"},
    {"p033:achieve04", "售票小游戏中总共出售了%d张门票"},
    {"p033:achieve05", "售票小游戏中总共收到%d金额的钱币"},
    {"p033:achieve06", "过山车游戏中总共经过了%d个环形轨道"},
    {"p033:achieve07", "过山车游戏中拍了%d张游客的照片"},
    {"p033:achieve08", "过山车游戏中引爆了%d个烟花"},
    {"p033:achieve09", "碰碰车游戏中取得了%d次第一名"},
    {"p033:achieve10", "碰碰车游戏中总共吃到了%d个道具"},
    {"p033:achieve11", "碰碰车游戏中总共吃到%d枚金币"},
    {"p033:achieve12", "送了%d人上摩天轮"},
    {"p033:achieve13", "在摩天轮小游戏中放了%d个烟花"},
    {"p033:achieve14", "旋转木马游戏中转了%d圈摇杆"},
    {"p033:achieve15", "打靶游戏中单次游戏的分数达到%d分"},
    {"p033:achieve16", "打靶游戏总共获得%d分"},
    {"p033:achieve17", "总共打爆过%d个易拉罐"},
    {"p033:achieve18", "扫地游戏中总共吸到%d个垃圾"},
    {"p033:achieve19", "玩过%d次吹泡泡"},
    {"p033:achieve20", "玩过%d次风车"},
    {"p033:achieve21", "玩过%d次气球"},
    {"p033:achieve22", "玩过%d次悬浮球"},
    {"p033:achieve23", "玩过%d次小号"},
    {"p033:achieve24", "小火车游戏中总共接了%d位客人"},
    {"p033:achieve25", "爆米花游戏中点爆所有的爆米花"},
    {"p033:achieve26", "爆米花游戏中一次连接超过%d个爆米花"},
    {"p033:achieve27", "总共抓到%d个娃娃"},
    {"p033:achieve28", "一次获得2个娃娃以上"},
    {"p033:achieve29", "卡丁车游戏中使用过%d次香蕉"},
    {"p033:achieve30", "卡丁车游戏中使用%d个棒棒糖"},
    {"p033:achieve31", "失物招领游戏中一共为游客找回过%d个失物"},
    {"p033:achieve32", "水上闯关游戏中总共落水%d次"},
    {"p033:achieve33", "水上闯关游戏中总共使用过%d次大炮"},
    {"p033:achieve34", "激流勇进游戏中总共收集了%d量杯的水"},
};

// Shares its first 35 keys with the Chinese set; the two p002 keys are in this set alone, so Tem
// returns null for them under "Chinese". A translation may move its "%d" or its line breaks, but
// must keep the same number of "%d", because the reader fills in one integer whatever the
// language.
const MessageRow kOtherRows[] = {
    {"poppy:more", "Sorry, you don't have\nenough loving hearts."},
    {"poppy:back", "Are you sure\nyou want to return\nto the main screen?"},
    {"p033:achieve02", "Finished all minigames."},
    {"p033:achieve03", "Switched to the backstreet of the park manually."},
    {"p033:achieve04", "Sold %d tickets."},
    {"p033:achieve05", "The ticket sales reached %d."},
    {"p033:achieve06", "Went through %d loops of roller coaster."},
    {"p033:achieve07", "Took %d pictures in roller coaster game."},
    {"p033:achieve08", "Set off %d clusters of fireworks in roller coaster game."},
    {"p033:achieve09", "Ranked No.1 for %d times in bumper car game."},
    {"p033:achieve10", "Collected %d props in bumper car game."},
    {"p033:achieve11", "Collected %d coins in bumper car game."},
    {"p033:achieve12", "Helped %d tourists get on ferris wheel."},
    {"p033:achieve13", "Set off %d clusters of fireworks in ferris wheel game."},
    {"p033:achieve14", "Turned the control lever for %d times in carousel game."},
    {"p033:achieve15", "Earned %d scores in a shooting game."},
    {"p033:achieve16", "Earned a total score of %d in shooting game."},
    {"p033:achieve17", "Shot %d soda cans in total."},
    {"p033:achieve18", "Collected %d pieces of garbages with the robot cleaner."},
    {"p033:achieve19", "Blowed bubbles for %d times."},
    {"p033:achieve20", "Played with pinwheel for %d times."},
    {"p033:achieve21", "Played with balloons for %d times."},
    {"p033:achieve22", "Played with floating ball for %d times."},
    {"p033:achieve23", "Played the trumpet for %d times."},
    {"p033:achieve24", "Picked up %d tourists in jungle train game."},
    {"p033:achieve25", "Made all popcorns come out."},
    {"p033:achieve26", "Connected %d corns at a time to make popcorns."},
    {"p033:achieve27", "Caught %d toys in total."},
    {"p033:achieve28", "Caught more than 2 toys at a time."},
    {"p033:achieve29", "Used banana for %d times in karting game."},
    {"p033:achieve30", "Used lollipop for %d times in karting game."},
    {"p033:achieve31", "Helped %d toursits find their belongings."},
    {"p033:achieve32", "Fell into water for %d times in water adventure."},
    {"p033:achieve33", "Used cannon for %d times in water adventure."},
    {"p033:achieve34", "Collected %d glasses of water in wild water."},
    {"p002:speed", "SPEED"},
    {"p002:time", "TIME："},
};

// The array is taken by reference so that N is deduced from it; the two sets differ in length (35
// and 37 rows), and a pointer parameter would lose that.
template <size_t N>
void insertRows(const MessageRow (&rows)[N]) {
  // addRow takes over the new row and deletes it if the key is already present, so a key listed
  // twice keeps its first text.
  for (const auto& row : rows)
    ConfigDataTemplate<MessageTemplate>::addRow(row.key, new MessageTemplate{row.key, row.text});
}
}  // namespace

void MessageTemplate::InitData() {
  using Table = ConfigDataTemplate<MessageTemplate>;
  if (!Table::beginBuild()) return;
  // Any name but "Chinese" gets the English texts. Going from French to German still replaces all
  // the rows with equal ones, so row pointers must not be kept across a language change.
  if (Table::lastLoadLanguage == "Chinese")
    insertRows(kChineseRows);
  else
    insertRows(kOtherRows);
}
