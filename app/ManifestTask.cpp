/*
 * Builds the shipping-manifest window from the main menu's login state, data module, prompter,
 * picture and colour. The window is reached either through the factory that
 * installShippingManifests registers or through the exported C entry point. Both routes end in
 * openShippingManifests on the host store.
 */
#include "app/ManifestTask.h"

#include "app/MainMenu1.h"
#include "app/MainMenuRules.h"
#include "data/LoginState.h"
#include "data/dm10a.h"
#include "manifest/ManifestStore.h"
#include "manifest/ShippingManifest1.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QLabel>

namespace vellix {

QWidget *openShippingManifests(TMainMenu &m, std::unique_ptr<manifest::ManifestStore> store)
{
    // Without a store, the user is told the task is unavailable and no window is created.
    if (!store) {
        m.prompter().information(mainmenu::taskNotAvailableText(ui::TaskKind::ShippingManifests));
        return nullptr;
    }
    const LoginState &state = m.state();
    manifest::ManifestDeps deps;
    deps.CustomerId = state.CustomerId;
    deps.CustDbName = state.CustDbName;
    deps.ProgramFolder = state.ProgramFolder;
    deps.ProgramFolderWritable = state.ProgramFolderWritable;
    deps.ScalePercent = state.ScalePercent;
    deps.mdLogin = &m.dm10().mdLogin;
    deps.history = &m.dm10().history;
    deps.prompter = &m.prompter();
    // Ownership of the store moves into the deps and from there into the window.
    deps.store = std::move(store);
    // The logo is copied only when the Image1 control is a QLabel; otherwise ManifestLogo keeps
    // its default.
    if (const auto *picture = m.control<QLabel>(MainControl::Image1))
        deps.ManifestLogo = picture->pixmap().toImage();
    deps.colour = ui::windowColour();
    return new manifest::TShippingManifest(std::move(deps));
}

QWidget *openShippingManifests(TMainMenu &m)
{
    return openShippingManifests(m, makeManifestStore(m));
}

void installShippingManifests(TMainMenu &mainMenu)
{
    mainMenu.setTaskFactory(
        ui::TaskKind::ShippingManifests, [](TMainMenu &m) { return openShippingManifests(m); });
}

} // namespace vellix

// C linkage lets the entry point be found by its plain name in the loaded module.
QWidget *vellix_manifest_window(vellix::TMainMenu &mainMenu)
{
    return vellix::openShippingManifests(mainMenu);
}
