// Real text in many languages, for the round trips of the UTF-8 encoder (in the process and through
// the virtual printer).
#pragma once

#include <vector>

namespace zolt::test {

struct language_sample {
  const char *language;
  const char *text;
  bool model_tables;                 // the tables of K1001-A's record are enough
  const char *composing = nullptr;   // a code set whose composed and decomposed letters read alike
};

inline const std::vector<language_sample> &language_samples() {
  static const std::vector<language_sample> samples = {
      {"German", "Grüße aus Köln, Straße", true},
      {"French", "Crème brûlée, œuf à la française, garçon", true},
      {"Spanish", "¿Dónde está el niño? ¡Olé!", true},
      {"Portuguese", "Pão de açúcar, coração, ações", true},
      {"Polish", "Zażółć gęślą jaźń", true},
      {"Czech", "Příliš žluťoučký kůň úpěl ďábelské ódy", true},
      {"Hungarian", "Árvíztűrő tükörfúrógép", true},
      {"Turkish", "Pijamalı hasta yağız şoföre çabucak güvendi", false},
      {"Greek", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία", false},
      {"Russian", "Съешь же ещё этих мягких французских булок", true},
      {"Ukrainian", "Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів!", false},
      {"Hebrew", "דג סקרן שט בים מאוכזב", false},
      {"Danish", "Høj bøf og rødgrød med fløde på Ærø", true},
      {"Icelandic", "Þú getur ekki séð ísbjörn í Reykjavík", true},
      {"Vietnamese", "Tiếng Việt có dấu, phở bò", false, "CP1258"},
      {"Chinese simplified", "简体中文：牛肉面 ¥12.50", true},
      {"Chinese traditional", "繁體中文：臺灣牛肉麵", true},
      {"Japanese kana", "ひらがな カタカナ", true},
      {"euro", "Total 12,50 €", true},
      {"box drawing", "┌──┐│██│└──┘", true},
      {"three scripts", "Цена 价格 Price €5", true},
      {"three scripts again", "Ελληνικά Русский 中文", false},
  };
  return samples;
}

}  // namespace zolt::test
