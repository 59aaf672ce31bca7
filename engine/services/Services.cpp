#include "engine/services/Services.h"

#include <cstdlib>
#include <filesystem>

#include "engine/services/App.h"
#include "engine/services/FolderCloudStore.h"

namespace ember {

Services::Services(std::string folder, bool temporary)
    : folder_(std::move(folder)),
      temporary_(temporary),
      settings_(std::make_unique<SettingsStore>(folder_)),
      serializer_(*settings_),
      cloud_(std::make_unique<FolderCloudStore>(*settings_)) {
    App::Instance().SetCloudStore(cloud_.get());
}

Services::~Services() {
    App::Instance().SetCloudStore(nullptr);
    cloud_.reset();
    if (settings_) settings_->Flush();
    settings_.reset();
    if (temporary_) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

void Services::PreUpdate(Scene&) {
    cloud_->DeliverCompletions();
}

std::string Services::MakeTemporaryFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "emberstep-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) return made;
    return base.string();
}

}  // namespace ember
