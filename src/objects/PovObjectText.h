#pragma once
// The text of a "Text" user object cut into blocks.
//
// The text is read line by line. A line holding a bar ends a block:
// 'line|x,y,z|sx,sy,sz' makes the part before the first bar the block's last
// line, the three numbers after it the block's offset and the three after a
// second bar its scale. Lines without a bar gather (joined by "\n") into the
// block that the next barred line ends; lines left at the end form a last
// block with offset 0 and scale 1. The text before a bar ends at the bar and
// loses its trailing blanks, so 'Hello|0,0,0' and 'Hello |0,0,0' both give
// 'Hello'. Numbers are separated by blanks or commas and read the same under
// every locale; a missing number keeps its default, and reading stops at the
// first thing that is not a number.
//
// Each block becomes one texture in the views and one text union in the
// scene. The parser knows no window or OpenGL; the drawing fills in the
// measured width, height, descent and letter scale. Any thread.
#include <cstdint>
#include <vector>

#include <wx/string.h>

struct PovObjectTextLine {
    wxString text;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    // Pixels of the text in the object's font, as the preview drew it.
    int width = 0;
    int height = 0;
    // The font's descent over its line height.
    float descentRatio = 0.0f;
    // How much the letters shrink from the texture's lines to the scene's:
    // the ascent over the font's em, measured with the texture.
    float glyphScale = 1.0f;

    // The number of lines in the block.
    int CountLines() const;
};

// The blocks of the text, in order; an empty text gives none.
std::vector<PovObjectTextLine> ParsePovObjectTextLines(const wxString& text);
