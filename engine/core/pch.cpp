// The translation unit that builds the precompiled headers the heavy targets reuse (see
// hr_use_pch in the top CMakeLists.txt); it holds no code of its own.
