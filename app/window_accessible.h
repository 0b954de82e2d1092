#pragma once

namespace vardelle {

// Makes the window a frame for screen readers, named by its title, so that
// "read the title" reads it, a batch's progress included. Qt would show a
// plain widget as a nameless filler. Call before the window exists.
void ExposeWindowAsFrame();

} // namespace vardelle
