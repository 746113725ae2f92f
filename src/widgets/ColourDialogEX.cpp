#include "widgets/ColourDialogEX.h"

#include <sstream>
#include <string>
#include <vector>

#include <wx/colordlg.h>

#include "core/CFormat.h"
#include "core/TextCodec.h"

namespace {

ColourDialogEX* sharedColourDialog = nullptr;

const wxString kBlockTag = wxT("---CustomColors");
const wxString kBlockEnd = wxT("---END");

wxString Trimmed(const wxString& line)
{
    wxString trimmed = line;
    trimmed.Trim(true).Trim(false);
    return trimmed;
}

bool IsInteger(const std::string& token)
{
    size_t i = (token[0] == '-' || token[0] == '+') ? 1 : 0;
    if (i == token.size()) return false;
    for (; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9') return false;
    return true;
}

// Three whitespace-separated integers and nothing else; each component is
// kept as its low 8 bits.
bool ParseColourLine(const std::string& line, wxColour& colour)
{
    std::istringstream fields(line);
    std::vector<std::string> tokens;
    std::string token;
    while (fields >> token) tokens.push_back(token);
    if (tokens.size() != 3) return false;
    unsigned char rgb[3];
    for (int c = 0; c < 3; ++c) {
        if (!IsInteger(tokens[c])) return false;
        rgb[c] = static_cast<unsigned char>(static_cast<uint32_t>(ParseInt32C(tokens[c])) & 0xFFu);
    }
    colour.Set(rgb[0], rgb[1], rgb[2], wxALPHA_OPAQUE);
    return true;
}

} // namespace

ColourDialogEX* GetColourDialogEX() { return sharedColourDialog; }
void SetColourDialogEX(ColourDialogEX* dialog) { sharedColourDialog = dialog; }

ColourDialogEX::ColourDialogEX(wxWindow* parent, const wxColour& initial, bool chooseFull) : parent_(parent)
{
    wxColourData::SetColour(initial);
    SetChooseFull(chooseFull);
    CreateDialog();
}

ColourDialogEX::~ColourDialogEX() { delete dialog_; }

void ColourDialogEX::CreateDialog()
{
    dialog_ = new wxColourDialog(parent_, this);
    // While the main window is hidden the toolkit puts the dialog over
    // another window (the active one, a tool window) and names that one its
    // parent without telling it; the dialog, deleted when the main window
    // ends, would then reach for a window gone before it.
    if (dialog_->GetParent() != parent_) dialog_->SetParent(parent_);
}

void ColourDialogEX::SetColour(const wxColour& colour)
{
    wxColourData::SetColour(colour);
    dialog_->GetColourData().SetColour(colour);
}

void ColourDialogEX::SetColourRGB(int red, int green, int blue)
{
    SetColour(wxColour(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                       static_cast<unsigned char>(blue)));
}

int ColourDialogEX::ShowModal() { return dialog_->ShowModal(); }

wxColour ColourDialogEX::DialogColour() const
{
    const wxColour colour = dialog_->GetColourData().GetColour();
    return colour.IsOk() ? colour : *wxBLACK;
}

int ColourDialogEX::GetRed() const { return DialogColour().Red(); }
int ColourDialogEX::GetGreen() const { return DialogColour().Green(); }
int ColourDialogEX::GetBlue() const { return DialogColour().Blue(); }

const std::array<float, 3>& ColourDialogEX::GetRGB()
{
    const wxColour colour = DialogColour();
    rgb_ = {colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f};
    return rgb_;
}

wxString ColourDialogEX::WriteCustomColours() const
{
    std::string block = "---CustomColors\n";
    const wxColourData& data = dialog_->GetColourData();
    for (int i = 0; i < kCustomColourCount; ++i) {
        wxColour colour = data.GetCustomColour(i);
        // A slot the toolkit never filled reads as white, as the dialog shows it.
        if (!colour.IsOk()) colour = *wxWHITE;
        block += FormatC("%d %d %d\n", colour.Red(), colour.Green(), colour.Blue());
    }
    block += "---END\n";
    return wxString::FromAscii(block.c_str());
}

bool ColourDialogEX::ReadCustomColours(std::istream& stream, const wxString& line)
{
    if (!IsTagLine(line, kBlockTag)) return false;
    static_cast<wxColourData&>(*this) = dialog_->GetColourData();

    // Every line read past the block's last colour is handed back by moving
    // the stream to its start again.
    auto readLine = [&stream](std::string& bytes, std::streampos& start) {
        start = stream.tellg();
        if (!std::getline(stream, bytes)) return false;
        StripTrailingCR(bytes);
        return true;
    };
    auto handBack = [&stream](std::streampos start) {
        stream.clear();
        if (start != std::streampos(-1)) stream.seekg(start);
    };

    std::string bytes;
    std::streampos start;
    bool ended = false;
    for (int i = 0; i < kCustomColourCount; ++i) {
        if (!readLine(bytes, start)) {
            ended = true;
            break;
        }
        wxColour colour;
        if (!ParseColourLine(bytes, colour)) {
            handBack(start);
            ended = true;
            break;
        }
        SetCustomColour(i, colour);
    }
    if (!ended && readLine(bytes, start) && Trimmed(DecodeLenient(bytes)) != kBlockEnd) handBack(start);

    // The toolkit dialog copies the data when built, so it is built anew to
    // show the colours just read.
    delete dialog_;
    dialog_ = nullptr;
    CreateDialog();
    return true;
}
