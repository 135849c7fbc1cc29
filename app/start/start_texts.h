// The start window's texts.
#pragma once

namespace qx7k::start_texts {

inline constexpr const char* kTitle = "Kavrix! 3D";
inline constexpr const char* kLoading = "Loading data...";
inline constexpr const char* kSelect = "Select your profile";
inline constexpr const char* kAddNew = "Add new profile";
inline constexpr const char* kRemember = "Remember and don't ask again";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kAdd = "Add";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kDeleteSelected = "Delete selected profile";
// The profile name and " ?" are appended after this text.
inline constexpr const char* kDeleteQuestion = "Do you really want to delete the profile: ";
inline constexpr const char* kQuestionCaption = "Question";
// Shown when addTypedProfile reports Unusable; all these texts are ASCII, read with fromLatin1.
inline constexpr const char* kUnusableName =
    "This name cannot be used for a profile.\nIt must not contain / \\ .. or control characters.";
// Caption for a refused name, a failed list write and a damaged list.
inline constexpr const char* kErrorCaption = "Error!";

} // namespace qx7k::start_texts
