#pragma once

#include <QtGlobal>

#include <memory>

class QWidget;

namespace vellix {

class TMainMenu;

namespace manifest {
class ManifestStore;
}

/// The logged-in customer's manifests on the host; null when this build has no host store.
std::unique_ptr<manifest::ManifestStore> makeManifestStore(TMainMenu &mainMenu);

/// Makes the shipping-manifest window for the logged-in customer on the given store, with the
/// main window's picture and colour; without a store it says the task is not available.
QWidget *openShippingManifests(TMainMenu &mainMenu, std::unique_ptr<manifest::ManifestStore> store);
/// The same on the host store.
QWidget *openShippingManifests(TMainMenu &mainMenu);

/// Lets the main window's Shipping Manifests entry open the window, linked into the program.
/// The program itself loads it from the manifest task's module instead.
void installShippingManifests(TMainMenu &mainMenu);

} // namespace vellix

/// The manifest task module's entry point: openShippingManifests.
extern "C" Q_DECL_EXPORT QWidget *vellix_manifest_window(vellix::TMainMenu &mainMenu);
