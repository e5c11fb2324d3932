// Registries of images, sound effects and fonts, loaded group by group from definition files.
#include "assets/asset_registry.h"

#include "picture/sprite_turn.h"

#include <jpgalleg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/atomic_file.h"
#include "base/config_text.h"
#include "base/paths.h"
#include "base/safe_math.h"

namespace {

// Longest values we accept, in characters (the file formats' own limits).
constexpr size_t MAX_DEFINITION_PATH = 79;
constexpr size_t MAX_ASSET_PATH = 95;
constexpr size_t MAX_NAME = 79;  // section names, "assetdir", "defaultext"
constexpr size_t MAX_LOGGED_TAG = 127;
// A frame list never grows past this, whatever the keys say.
constexpr int MAX_FRAMES = 1024;

const char* const GUIDELINES = "guidelines";
const char* const END_OF_LIST = "___";

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return *a == *b;
}

int32_t typeFromName(const char* name) {
    if (sameIgnoringCase(name, "image")) return ASSET_TYPE_IMAGE;
    if (sameIgnoringCase(name, "sound")) return ASSET_TYPE_SOUND;
    if (sameIgnoringCase(name, "music")) return ASSET_TYPE_MUSIC;
    if (sameIgnoringCase(name, "font")) return ASSET_TYPE_FONT;
    return ASSET_TYPE_OTHER;
}

// The definition type each registry can hold; a file of another type registers null assets
// (a sample must never end up in the bitmap map).
template <typename T> constexpr int32_t kindOf();
template <> constexpr int32_t kindOf<BITMAP>() { return ASSET_TYPE_IMAGE; }
template <> constexpr int32_t kindOf<SAMPLE>() { return ASSET_TYPE_SOUND; }
template <> constexpr int32_t kindOf<ALFONT_FONT>() { return ASSET_TYPE_FONT; }

std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }

// The path of one asset file as the game opens it, or "" when a part is longer than allowed
// (the asset then stays unloaded rather than loading a file with a cut-off name).
std::string composeAssetPath(const std::string& assetDir, const std::string& name, const std::string& ext) {
    if (assetDir.size() > MAX_NAME || name.size() > MAX_NAME) return "";
    std::string written = assetDir + "\\" + name + "." + ext;
    if (written.size() > MAX_ASSET_PATH) return "";
    // Without an asset folder the written path starts with a bare separator; the files are meant
    // to sit in the working directory, not at the file-system root.
    if (assetDir.empty()) written.erase(0, 1);
    return nativePath(written);
}

}  // namespace

template <typename T>
void CAsset<T>::setDefinition(const char* group) {
    std::string path = std::string("data\\") + (group ? group : "") + ".hmd";
    // A cut-off name would open some other file; an over-long one loads nothing instead.
    if (path.size() > MAX_DEFINITION_PATH) path.clear();
    std::memcpy(definitionPath, path.c_str(), path.size() + 1);
}

template <typename T>
int CAsset<T>::load() {
    if (definitionPath[0] == '\0') {
        releaseConfig("release");
        return 0;
    }
    // Definition files are only read; the library gets plain ASCII whatever the file holds.
    selectConfigForReading(nativePath(definitionPath));

    type = typeFromName(get_config_string(GUIDELINES, "type", "unknown"));
    const std::string assetDir = get_config_string(GUIDELINES, "assetdir", "");
    const std::string defaultExt = get_config_string(GUIDELINES, "defaultext", "xxx");
    const bool defaultExtUsable = defaultExt.size() <= MAX_NAME;

    for (int n = 1;; ++n) {
        // Copies: the configuration's own strings may move when keys are read.
        const std::string section = get_config_string(GUIDELINES, numberedKey("asset", n).c_str(), END_OF_LIST);
        if (sameIgnoringCase(section.c_str(), END_OF_LIST)) break;

        const std::string tag = get_config_string(section.c_str(), "tag", END_OF_LIST);
        const std::string override_ = get_config_string(section.c_str(), "filenameoverride", "");
        const char* extValue = get_config_string(section.c_str(), "ext", nullptr);
        std::string ext;
        bool usable = section.size() <= MAX_NAME;
        if (extValue) {
            ext = extValue;
        } else {
            ext = defaultExt;
            usable = usable && defaultExtUsable;
        }
        std::string path;
        if (usable) path = composeAssetPath(assetDir, override_.empty() ? section : override_, ext);

        T* asset = nullptr;
        if (!path.empty() && type == kindOf<T>()) asset = loadFile(path.c_str(), ext.c_str());
        if (type == ASSET_TYPE_FONT) size = get_config_int(section.c_str(), "size", 50);

        auto found = assets.find(tag);
        if (found == assets.end()) {
            assets.emplace(tag, asset);
        } else if (asset) {
            destroyAsset(asset);  // the first asset under a tag stays
        }
        afterLoad(section.c_str(), tag.c_str());
    }

    releaseConfig("release");
    return 0;
}

template <typename T>
T* CAsset<T>::get(std::string_view tag) const {
    auto found = assets.find(tag);
    return found == assets.end() ? nullptr : found->second;
}

template class CAsset<BITMAP>;
template class CAsset<SAMPLE>;
template class CAsset<ALFONT_FONT>;

// ---- images ----

int CAssetBitmap::init() {
    setDefinition("bitmap-1");
    return 0;
}

void CAssetBitmap::unload() {
    // Frames share their sheet's pixels: they go first.
    for (auto& entry : frames) {
        for (BITMAP* frame : entry.second) destroy_bitmap(frame);
    }
    frames.clear();
    for (auto& entry : assets) {
        if (entry.second) destroy_bitmap(entry.second);
    }
    assets.clear();
}

void CAssetBitmap::loadSet(const std::string& definition) {
    unload();
    init();
    load();
    setDefinition(definition.c_str());
    load();
}

void CAssetBitmap::afterLoad(const char* section, const char* tag) {
    BITMAP* sheet = get(tag);
    if (!sheet || frames.find(std::string_view(tag)) != frames.end()) return;

    const int dx = get_config_int(section, "fDX", 0);
    const int dy = get_config_int(section, "fDY", 0);
    const int count = get_config_int(section, "fN", 0);
    int x = -1, y = -1, w = -1, h = -1;
    std::vector<BITMAP*> list;
    for (int i = 1; i <= MAX_FRAMES; ++i) {
        const std::string xKey = numberedKey("fX", i);
        // Without a count or a step, a frame with no x of its own would repeat the last one for
        // ever: listed frames end at the first number missing.
        if (count == 0 && dx == 0 && dy == 0 && i > 1 && !get_config_string(section, xKey.c_str(), nullptr)) break;
        x = get_config_int(section, xKey.c_str(), wrapAdd(x, dx));
        if (x == -1 || (count != 0 && i > count)) break;
        y = get_config_int(section, numberedKey("fY", i).c_str(), wrapAdd(y, dy));
        w = get_config_int(section, numberedKey("fW", i).c_str(), w);
        h = get_config_int(section, numberedKey("fH", i).c_str(), h);
        // The list ends at the first frame that does not lie wholly on its sheet: a step without a
        // count ends there, and no frame ever reaches outside the sheet's pixels.
        const bool inside = x >= 0 && y >= 0 && w > 0 && h > 0 && x <= sheet->w - w && y <= sheet->h - h;
        if (!inside) break;
        BITMAP* frame = create_sub_bitmap(sheet, x, y, w, h);
        if (!frame) break;
        list.push_back(frame);
    }
    if (!list.empty()) frames.emplace(tag, std::move(list));
}

BITMAP* CAssetBitmap::getFrame(std::string_view tag, int index) const {
    auto found = frames.find(tag);
    if (found == frames.end() || index < 0 || static_cast<size_t>(index) >= found->second.size()) return nullptr;
    return found->second[static_cast<size_t>(index)];
}

int CAssetBitmap::getFrameCount(std::string_view tag) const {
    auto found = frames.find(tag);
    return found == frames.end() ? 0 : static_cast<int>(found->second.size());
}

BITMAP* CAssetBitmap::loadFile(const char* path, const char* extension) {
    PALETTE palette;
    BITMAP* loaded = std::strcmp(extension, "jpg") == 0 ? load_jpg(path, palette) : load_bitmap(path, palette);
    if (!loaded) return nullptr;
    const int depth = get_color_depth();
    if (bitmap_color_depth(loaded) == depth) return loaded;
    // Whatever the file holds, the registry hands out bitmaps in the screen's format.
    BITMAP* converted = create_bitmap_ex(depth, loaded->w, loaded->h);
    if (converted) {
        select_palette(palette);
        blit(loaded, converted, 0, 0, 0, 0, loaded->w, loaded->h);
        unselect_palette();
    }
    destroy_bitmap(loaded);
    return converted;
}

void CAssetBitmap::destroyAsset(BITMAP* asset) { destroy_bitmap(asset); }

// ---- sound effects ----

int CAssetSound::init() {
    setDefinition("sfx-1");
    return 0;
}

void CAssetSound::unload() {
    for (auto& entry : assets) {
        if (entry.second) destroy_sample(entry.second);
    }
    assets.clear();
}

void CAssetSound::afterLoad(const char*, const char*) {}

SAMPLE* CAssetSound::loadFile(const char* path, const char*) { return load_wav(path); }

void CAssetSound::destroyAsset(SAMPLE* asset) { destroy_sample(asset); }

// ---- fonts ----

int CAssetFont::init() {
    ttf_init();
    ttf_text_mode(-1);
    // The library's own text must not paint a background either; the call is an old one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);
#pragma GCC diagnostic pop
    setDefinition("font-1");
    return 0;
}

void CAssetFont::unload() {
    for (auto& entry : assets) ttf_destroy_font(entry.second);
    assets.clear();
}

void CAssetFont::afterLoad(const char*, const char* tag) { ttf_set_font_size(get(tag), size); }

ALFONT_FONT* CAssetFont::get(std::string_view tag) const {
    if (ALFONT_FONT* font = CAsset<ALFONT_FONT>::get(tag)) return font;
    // The game cannot draw its screens without its fonts: name the missing one and stop.
    saveFile(nativePath("log.dat"), std::string(tag.substr(0, MAX_LOGGED_TAG)));
    // The registries free nothing when the program ends, so release what is loaded now.
    releaseAllAssets();
    std::exit(0);
}

ALFONT_FONT* CAssetFont::loadFile(const char* path, const char*) { return ttf_load_font(path); }

void CAssetFont::destroyAsset(ALFONT_FONT* asset) { ttf_destroy_font(asset); }

// ---- the registries and drawing by tag ----

namespace {
CAssetBitmap bitmaps;
CAssetSound sounds;
CAssetFont fonts;
}  // namespace

CAssetBitmap& bitmapRegistry() { return bitmaps; }
CAssetSound& soundRegistry() { return sounds; }
CAssetFont& fontRegistry() { return fonts; }

void releaseAllAssets() {
    bitmaps.unload();
    sounds.unload();
    fonts.unload();
}

void drawSpriteByTag(BITMAP* dest, std::string_view tag, int x, int y) {
    BITMAP* sprite = bitmaps.get(tag);
    if (dest && sprite) draw_sprite(dest, sprite, x, y);
}

void blitByTag(BITMAP* dest, std::string_view tag, int sourceX, int sourceY, int destX, int destY, int w, int h) {
    BITMAP* source = bitmaps.get(tag);
    if (dest && source) blit(source, dest, sourceX, sourceY, destX, destY, w, h);
}

void pivotSpriteByTag(BITMAP* dest, std::string_view tag, int x, int y, fixed angle) {
    // Riders and the monster stand on their feet: the pivot is the middle of the bottom edge.
    BITMAP* sprite = bitmaps.get(tag);
    if (sprite) turnSprite(dest, sprite, x, y, sprite->w / 2, sprite->h, angle);
}
