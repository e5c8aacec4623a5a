/*
 * Builds level 1 from the level text the program carries, asserting that the text parses as a
 * level file.
 */
#include "game/LevelMap.h"

#include "game/DesignedLevel.h" // generated: kDesignedLevelText
#include "game/LevelFile.h"
#include "kernel/Assert.h"

LevelMap designedLevel() {
    LevelMap level;
    level.number = 1;
    FileError error;
    const bool read = readLevelText(kDesignedLevelText, level, error);
    ASSERT(read, "the first level the program carries is a level file");
    return level;
}
