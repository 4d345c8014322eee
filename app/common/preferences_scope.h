#pragma once

namespace keltora {

// Gives the application the organisation name QSettings files its preferences under, where the
// system needs one: the Windows registry reads and writes nothing for an application without it
// (the last survey folder and the 3D view's choices were forgotten at every start). Elsewhere
// nothing changes, so the preferences stay where earlier versions kept them. Call it after the
// application object is made and before the first QSettings.
void setPreferencesScope();

} // namespace keltora
