// The configuration tool's user-interface texts.
#pragma once

namespace qx7k::konfig_text {

// Set as the application display name at start-up; building the settings window then replaces it
// with kCaption, which is also the window title.
inline constexpr const char* kProgramTitle = "Kavrix! 3D - konfiguracja";
inline constexpr const char* kCaption = "Kavrix! 3D - configuration";

// Page captions become the pages' window titles, which the list box shows as its items in the
// order the pages are added.
inline constexpr const char* kPageGraphics = "Graphics";
inline constexpr const char* kPageSound = "Sound";
inline constexpr const char* kPageOther = "Other";
inline constexpr const char* kPageKeys = "Keys";

inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kFullscreenHint = "Frequency and bpp doesn't matter in windowed mode";
inline constexpr const char* kFbo =
    "Use Frame Buffer Object in \"Original Graphics\" mode (requires OpenGL 1.1)";
inline constexpr const char* kBlurFbo = "Blur original 2D display mode (FBO only)";

// Items of the sound combo box in index order: index 1 is saved as soundOutput 1, any other index
// as 0.
inline constexpr const char* kNoSound = "No sound";
inline constexpr const char* kDirectSound = "Directsound";
inline constexpr const char* kSoundVolume = "Sound volume";
inline constexpr const char* kMusicVolume = "Music volume";
inline constexpr const char* kBackgroundVolume = "Background sound volume";

inline constexpr const char* kRememberProfile = "Remember last selected profile and don't ask";
inline constexpr const char* kAutoResume = "Auto-resume game when window gets focus";
inline constexpr const char* kControlMode = "Control mode:";

inline constexpr const char* kRestoreDefaultKeys = "Restore default keys";
inline constexpr const char* kHeaderAction = "Action";
inline constexpr const char* kHeaderKey = "Key";
inline constexpr const char* kHeaderAltKey = "Alt. key";

inline constexpr const char* kSaveAndExit = "Save and exit";
inline constexpr const char* kCancel = "Cancel";

inline constexpr const char* kSaveErrorCaption = "Error";
// Shown through showError when writing the config file fails; the window then stays open.
inline constexpr const char* kSaveError = "An error occured while saving config file!";

// Label of the key-capture popup; kNone and kCancel label its two buttons, and kCancel also labels
// the main window's Cancel button.
inline constexpr const char* kPressKey = "Press a key for this action.";
inline constexpr const char* kNone = "None";

} // namespace qx7k::konfig_text
