#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace vardelle {

// A save writes its new content under a name of its own beside the target
// first. The name is short and the same length whatever the target is called,
// so that it fits wherever the target's name fits (a 240-character name on a
// file system that allows 255), and nobody can guess it ahead, so that nobody
// can put a file or a link there first: ".vardelle-<16 hex digits>.tmp".

// How many fresh names a save tries before it gives up on this way.
inline constexpr int TemporaryNameTries = 16;

// The name made from `random`.
std::filesystem::path TemporaryName(std::uint64_t random);

// The name of the copy a save in place keeps of the earlier content while it
// overwrites `file`: the file's own name first, so that a copy a killed save
// leaves behind tells whose it is, cut to fit wherever a name may be 255
// characters: "<name>.vardelle-<16 hex digits>.bak".
std::filesystem::path CopyName(const std::filesystem::path &file, std::uint64_t random);

// What an attempt to make a file under one name came to.
enum class Creation { Made, NameTaken, Failed };

// Tries fresh names in `folder` with `create` until it makes the file, a name
// fails otherwise than by being taken, or the tries run out. The path it made,
// or an empty path; the system's error is then left as `create` left it.
std::filesystem::path CreateUnderTemporaryName(const std::filesystem::path &folder,
    const std::function<Creation(const std::filesystem::path &)> &create);
// The same with the names `nameOf` makes from the random numbers.
std::filesystem::path CreateUnderFreshName(const std::filesystem::path &folder,
    const std::function<std::filesystem::path(std::uint64_t)> &nameOf,
    const std::function<Creation(const std::filesystem::path &)> &create);

// Where the random numbers for the names come from: the system's random
// bytes, or for a test that must know the names a save tries, a source of its
// own (nullptr restores the system's).
using RandomSource = std::uint64_t (*)();
void UseTemporaryNameSource(RandomSource source);

} // namespace vardelle
