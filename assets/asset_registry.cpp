// PLACEHOLDER until the registries land: nothing loads, every lookup is empty.
#include "assets/asset_registry.h"

template <typename T> void CAsset<T>::setDefinition(const char*) {}
template <typename T> int CAsset<T>::load() { return 0; }
template <typename T> T* CAsset<T>::get(std::string_view) const { return nullptr; }
template class CAsset<BITMAP>;
template class CAsset<SAMPLE>;
template class CAsset<ALFONT_FONT>;

int CAssetBitmap::init() { return 0; }
void CAssetBitmap::unload() {}
void CAssetBitmap::afterLoad(const char*, const char*) {}
BITMAP* CAssetBitmap::getFrame(std::string_view, int) const { return nullptr; }
int CAssetBitmap::getFrameCount(std::string_view) const { return 0; }
BITMAP* CAssetBitmap::loadFile(const char*, const char*) { return nullptr; }
void CAssetBitmap::destroyAsset(BITMAP*) {}
int CAssetSound::init() { return 0; }
void CAssetSound::unload() {}
void CAssetSound::afterLoad(const char*, const char*) {}
SAMPLE* CAssetSound::loadFile(const char*, const char*) { return nullptr; }
void CAssetSound::destroyAsset(SAMPLE*) {}
int CAssetFont::init() { return 0; }
void CAssetFont::unload() {}
void CAssetFont::afterLoad(const char*, const char*) {}
ALFONT_FONT* CAssetFont::get(std::string_view) const { return nullptr; }
ALFONT_FONT* CAssetFont::loadFile(const char*, const char*) { return nullptr; }
void CAssetFont::destroyAsset(ALFONT_FONT*) {}

namespace {
CAssetBitmap bitmaps;
CAssetSound sounds;
CAssetFont fonts;
}
CAssetBitmap& bitmapRegistry() { return bitmaps; }
CAssetSound& soundRegistry() { return sounds; }
CAssetFont& fontRegistry() { return fonts; }
void drawSpriteByTag(BITMAP*, std::string_view, int, int) {}
void blitByTag(BITMAP*, std::string_view, int, int, int, int, int, int) {}
void pivotSpriteByTag(BITMAP*, std::string_view, int, int, fixed) {}
