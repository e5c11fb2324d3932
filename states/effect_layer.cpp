// PLACEHOLDER until the effect layer lands.
#include "states/effect_layer.h"

namespace { EffectLayer layer; }
// Every caller shares this one file-scope layer.
EffectLayer& effectLayer() { return layer; }
// Value-initialization zeroes every field of each item, spray and flake.
EffectLayer::EffectLayer() : flying(), sprays(), snow() {}
void EffectLayer::advance(float, float) {}
void EffectLayer::emitSnow(int, float, float, int, int, int, int) {}
void EffectLayer::crashBurst(float, float) {}
void EffectLayer::resetAt(float, float) {}
void EffectLayer::drawLayer(BITMAP*) const {}
