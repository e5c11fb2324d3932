// Shared by the screen tests: a system driver that plays a script of pointer and key states, one
// step per input poll, and the back buffer, input and registries those screens need.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "input/input.h"
#include "support/fake_system_driver.h"

// One poll's worth of devices: the pointer, the mouse buttons (bit 0 left), the keys held and a
// pad's buttons (bit b for button b) and stick (-1, 0 or 1 on each axis, y down).
struct InputStep {
    int x, y, buttons;
    std::vector<int> keys;
    int padButtons = 0;
    int padX = 0, padY = 0;
};

inline InputStep at(int x, int y, int buttons = 0, std::initializer_list<int> keys = {}) {
    return InputStep{x, y, buttons, keys};
}
// The pointer left where it is, a pad's buttons down and its stick pushed.
inline InputStep pad(int buttons, int stickX = 0, int stickY = 0) {
    InputStep s{-1, -1, 0, {}};
    s.padButtons = buttons;
    s.padX = stickX;
    s.padY = stickY;
    return s;
}

// Every screen loop rests once between polls, so each rest moves the script on a step. When the
// script runs out the driver taps Esc over and over: that closes a help page and leaves the
// selection, so a loop that misses its cue ends anyway and the test can say so.
class ScriptedDriver : public FakeSystemDriver {
public:
    std::vector<InputStep> script;
    size_t step = 0;
    bool ranOut = false;
    int hatchPolls = 0;
    // Per rest: whether the help page had the screen (cursor hidden, pointer captured).
    std::vector<bool> helpShown;
    // The sounds waiting at each poll of the mouse buttons (once per poll, before that pass
    // plays anything).
    std::vector<std::set<std::string, std::less<>>> pendingAtPolls;

    explicit ScriptedDriver(std::vector<InputStep> steps) : script(std::move(steps)) {
        sticks[0].num_sticks = 1;
        sticks[0].num_buttons = 12;
        sticks[0].stick[0].num_axis = 2;
        apply();
    }

    void rest(unsigned int milliseconds) override {
        FakeSystemDriver::rest(milliseconds);
        helpShown.push_back(display().cursorVisible == 0 && input().mouseCapture == 1);
        ++step;
        apply();
    }

    int mouseButtons() const override {
        const_cast<ScriptedDriver*>(this)->pendingAtPolls.push_back(audio().pendingSounds);
        return FakeSystemDriver::mouseButtons();
    }

    // Number of separate stretches during which the help page was up.
    int helpVisits() const {
        int visits = 0;
        for (size_t i = 0; i < helpShown.size(); ++i)
            if (helpShown[i] && (i == 0 || !helpShown[i - 1])) ++visits;
        return visits;
    }

private:
    void apply() {
        for (bool& k : keyState) k = false;
        JOYSTICK_INFO& stick = sticks[0];
        for (int b = 0; b < 12; ++b) stick.button[b].b = 0;
        if (step < script.size()) {
            const InputStep& s = script[step];
            if (s.x >= 0) mx = s.x;
            if (s.y >= 0) my = s.y;
            buttons = s.buttons;
            for (int k : s.keys) keyState[k] = true;
            for (int b = 0; b < 12; ++b) stick.button[b].b = (s.padButtons >> b) & 1;
            const int axes[2] = {s.padX, s.padY};
            for (int a = 0; a < 2; ++a) {
                stick.stick[0].axis[a].pos = axes[a] * 127;
                stick.stick[0].axis[a].d1 = axes[a] < 0;
                stick.stick[0].axis[a].d2 = axes[a] > 0;
            }
            return;
        }
        ranOut = true;
        buttons = 0;
        keyState[KEY_ESC] = (hatchPolls++ % 2) == 0;
    }
};

// The display, input and audio as a freshly started game has them, with a back buffer of the
// driver's size; everything is put back afterwards.
class ScreenTest : public ::testing::Test {
protected:
    void prepareScreen(int w, int h) {
        display().backBuffer = create_bitmap(w, h);
        clear_to_color(display().backBuffer, 0);
        display().cursorSprite = nullptr;
        display().cursorVisible = 0;
        input() = CInput{};
        input().keyboardEnabled = 1;
        input().mouseEnabled = 1;
        audio().pendingSounds.clear();
    }

    void TearDown() override {
        if (display().backBuffer) destroy_bitmap(display().backBuffer);
        display().backBuffer = nullptr;
        input() = CInput{};
        audio().pendingSounds.clear();
        releaseRegistered();
    }

    // A solid test image registered under a tag; the registry owns it until releaseRegistered.
    BITMAP* registerImage(const char* tag, int w, int h, int colour) {
        BITMAP* image = create_bitmap(w, h);
        clear_to_color(image, colour);
        bitmapRegistry().assets[tag] = image;
        images.push_back(image);
        return image;
    }

    // The two play fonts, both from a real TrueType file; false when the text layer cannot load it.
    bool registerFonts() {
        static const char* const FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        const std::pair<const char*, int> sizes[] = {{"ANKLE_HG_TTF", 40}, {"ANKLE_LG_TTF", 22}};
        if (ttf_init() != 0) return false;
        for (const auto& [tag, size] : sizes) {
            ALFONT_FONT* font = ttf_load_font(FONT_FILE);
            if (!font) return false;
            ttf_set_font_size(font, size);
            // A font this fixture registered before and nobody unloaded would be lost here.
            auto previous = fontRegistry().assets.find(tag);
            if (previous != fontRegistry().assets.end() && owned(fonts, previous->second))
                ttf_destroy_font(previous->second);
            fontRegistry().assets[tag] = font;
            fonts.push_back(font);
        }
        return true;
    }

    // Destroys what the test registered and the registries still hold (a state's cleanup may
    // already have unloaded it).
    void releaseRegistered() {
        for (auto& entry : bitmapRegistry().assets)
            if (owned(images, entry.second)) destroy_bitmap(entry.second);
        for (auto& entry : fontRegistry().assets)
            if (owned(fonts, entry.second)) ttf_destroy_font(entry.second);
        images.clear();
        fonts.clear();
        bitmapRegistry().assets.clear();
        fontRegistry().assets.clear();
    }

private:
    template <typename T>
    static bool owned(const std::vector<T*>& list, T* asset) {
        for (T* mine : list)
            if (mine == asset) return true;
        return false;
    }

    std::vector<BITMAP*> images;
    std::vector<ALFONT_FONT*> fonts;
};
