#pragma once
// Names the services' windows share with the content and the rest of the game:
// the scene indexes, the settings keys of their own, and the texts' terms.
namespace emberstep {

namespace scenes {
inline constexpr int kGame = 0;
inline constexpr int kReset = 1;  // a cover that fades, then back to the game
}  // namespace scenes

namespace terms {
inline constexpr const char* CloudLogin = "CloudLogin";
inline constexpr const char* CloudLogTry = "CloudLogTry";
inline constexpr const char* CloudInfoSave = "CloudInfoSave";
inline constexpr const char* CloudInfoLoad = "CloudInfoLoad";
inline constexpr const char* CloudInfoNoData = "CloudInfoNoData";
inline constexpr const char* CloudSaveFailed = "CloudSaveFailed";
inline constexpr const char* CloudLoadFailed = "CloudLoadFailed";
inline constexpr const char* CloudNoFolder = "CloudNoFolder";
inline constexpr const char* CloudFolder = "CloudFolder";  // {Folder}
inline constexpr const char* AppName = "App_Name";
}  // namespace terms

}  // namespace emberstep
