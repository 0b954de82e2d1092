#pragma once

#include "browser.h"

#include <QtGlobal>

class QWidget;

// What the program and its web-engine module agree on: the one function that
// the module exports and the program looks up by name. Both sides take its
// name and type from here, so that a change on one side that the other does
// not follow fails to compile.

namespace vardelle {

// Makes the browser pane filling `pane`, and puts its view in `view`.
using CreateWebEnginePane = Browser *(QWidget *pane, QWidget **view);

} // namespace vardelle

// The entry's name, spelled once for the declaration and the look-up alike.
#define VARDELLE_WEB_ENGINE_ENTRY vardelle_create_web_engine_pane

extern "C" Q_DECL_EXPORT vardelle::CreateWebEnginePane VARDELLE_WEB_ENGINE_ENTRY;

namespace vardelle {

inline constexpr char WebEngineEntryName[] = QT_STRINGIFY(VARDELLE_WEB_ENGINE_ENTRY);

} // namespace vardelle
