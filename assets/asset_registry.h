// Registries of images, sound effects and fonts, loaded by group from definition files and
// looked up by tag (TITLE_IMG, BUMP_SFX, ANKLE_HG_TTF, ...).
#pragma once

#include <allegro.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "assets/ttf.h"

enum AssetType : int32_t {
    ASSET_TYPE_OTHER = 0,
    ASSET_TYPE_IMAGE = 1,
    ASSET_TYPE_SOUND = 2,
    ASSET_TYPE_MUSIC = 3,
    ASSET_TYPE_FONT = 4,
};

template <typename T>
class CAsset {
public:
    int32_t type = 0;              // of the last definition file loaded
    int32_t size = 0;              // "size" of the last font loaded
    char definitionPath[80] = {};  // the definition file that load reads next
    // Every asset loaded since the last unload; transparent comparison so lookups build no string.
    std::map<std::string, T*, std::less<>> assets;

    virtual ~CAsset() = default;
    virtual int init() = 0;
    virtual void unload() = 0;
    virtual void afterLoad(const char* section, const char* tag) = 0;

    void setDefinition(const char* group);
    int load();
    // The registered asset, or null (bitmaps and samples).
    T* get(std::string_view tag) const;

protected:
    // Loads one file of the current definition's type; null when it cannot be loaded.
    virtual T* loadFile(const char* path, const char* extension) = 0;
    // Releases an object that lost to an already registered tag.
    virtual void destroyAsset(T* asset) = 0;
};

class CAssetBitmap : public CAsset<BITMAP> {
public:
    std::map<std::string, std::vector<BITMAP*>, std::less<>> frames;

    int init() override;
    void unload() override;
    void afterLoad(const char* section, const char* tag) override;
    // Every picture let go, then the base set and the named set over it ("bitmap-level", or a
    // course's own set named by its tuning).
    void loadSet(const std::string& definition);
    BITMAP* getFrame(std::string_view tag, int index) const;
    int getFrameCount(std::string_view tag) const;

protected:
    BITMAP* loadFile(const char* path, const char* extension) override;
    void destroyAsset(BITMAP* asset) override;
};

class CAssetSound : public CAsset<SAMPLE> {
public:
    int init() override;
    void unload() override;
    void afterLoad(const char* section, const char* tag) override;

protected:
    SAMPLE* loadFile(const char* path, const char* extension) override;
    void destroyAsset(SAMPLE* asset) override;
};

class CAssetFont : public CAsset<ALFONT_FONT> {
public:
    int init() override;
    void unload() override;
    void afterLoad(const char* section, const char* tag) override;
    // Never null: a missing font writes its tag to log.dat and ends the process with status 0.
    ALFONT_FONT* get(std::string_view tag) const;

protected:
    ALFONT_FONT* loadFile(const char* path, const char* extension) override;
    void destroyAsset(ALFONT_FONT* asset) override;
};

CAssetBitmap& bitmapRegistry();
CAssetSound& soundRegistry();
CAssetFont& fontRegistry();
// Every loaded image, sound and font released, the three registries emptied.
void releaseAllAssets();

// Drawing by tag: a tag without an image draws nothing.
void drawSpriteByTag(BITMAP* dest, std::string_view tag, int x, int y);
// Full-size copy of a tagged image (or a rectangle of it) into dest; nothing when missing.
void blitByTag(BITMAP* dest, std::string_view tag, int sourceX, int sourceY, int destX, int destY, int w, int h);
void pivotSpriteByTag(BITMAP* dest, std::string_view tag, int x, int y, fixed angle);
