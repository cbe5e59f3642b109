// SerialMouse: a serial mouse (three-byte protocol, optional fourth byte for a
// third button) as an X/Y position in 0..5119 and three buttons. Bytes in the
// first 500 ms after the port opens are dropped: a mouse greets with an
// identification that is no movement.
#include "commouse.h"

#include <algorithm>

#include "gx_common.h"
#include "gx_module_support.h"
#include "unitportdetect.h"

namespace {

constexpr int64_t kSettleMs = 500;
constexpr int32_t kMaxMultiplier = 4096;

uint16_t Moved(uint16_t position, int64_t by)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(position + by, 0, GX_VALUE_MAX));
}

// The signed 8-bit movement made of two high bits and six low bits.
int8_t Movement(uint8_t highBits, uint8_t lowByte)
{
    return static_cast<int8_t>(static_cast<uint8_t>(((highBits & 0x03u) << 6) | (lowByte & 0x3Fu)));
}

} // namespace

TSerialMouse::TSerialMouse(void *hostWindow) : TModuleBase(hostWindow, "SerialMouse")
{
    R().HasSettings = 1;
    R().OutputCount = 5;
    R().OutputNames = "X axis value|Y axis value|Left button status|Right button status|Third button status";
    port_ = std::make_unique<TMousePort>([this](const std::string &bytes) { Receive(bytes); });
}

TSerialMouse::~TSerialMouse()
{
    HideMousePanel(panel_);
}

bool TSerialMouse::Action(const gx::TActionCall &call)
{
    uint16_t value = 0;
    switch (call.output) {
    case 1: value = x_; break;
    case 2: value = y_; break;
    case 3: value = left_ ? GX_VALUE_MAX : 0; break;
    case 4: value = right_ ? GX_VALUE_MAX : 0; break;
    case 5: value = third_ ? GX_VALUE_MAX : 0; break;
    default: break;
    }
    FillBlock(call.block, value);
    return true;
}

void TSerialMouse::Show(void *parentWindow)
{
    HideMousePanel(panel_);
    panel_ = ShowMousePanel(this, parentWindow);
}

void TSerialMouse::Hide()
{
    HideMousePanel(panel_);
}

// COM port number "," multiplier
void TSerialMouse::Open(const char *settingsText)
{
    std::string list = settingsText;
    int32_t n = 0;
    portNumber = ParseDecimal(NextItem(list, ','), n) ? n : 0;
    multiplier = ParseDecimal(NextItem(list, ','), n) ? std::clamp(n, 1, kMaxMultiplier) : 1;
    OpenPort();
}

std::string TSerialMouse::Save()
{
    return gx::Decimal(portNumber) + "," + gx::Decimal(multiplier);
}

void TSerialMouse::OpenPort()
{
    if (portNumber <= 0) {
        port_->Close();
        return;
    }
    counter_ = 0;
    std::fill(std::begin(packet_), std::end(packet_), 0);
    openedAt_ = ClockMs();
    port_->Open(SerialPortDevice(portNumber));
}

void TSerialMouse::Receive(const std::string &bytes)
{
    if (static_cast<int64_t>(ClockMs() - openedAt_) <= kSettleMs)
        return;
    for (char c : bytes)
        Decode(static_cast<uint8_t>(c));
}

void TSerialMouse::Decode(uint8_t byte)
{
    byte &= 0x7Fu; // seven data bits; an eighth from a port left at 8 bits is noise
    if (byte & 0x40u)
        counter_ = 0; // a packet starts
    packet_[counter_++] = byte;
    if (counter_ == 3) {
        left_ = packet_[0] & 0x20u;
        right_ = packet_[0] & 0x10u;
        const int dx = Movement(packet_[0], packet_[1]);
        const int dy = Movement(packet_[0] >> 2, packet_[2]);
        x_ = Moved(x_, static_cast<int64_t>(dx) * multiplier);
        y_ = Moved(y_, -static_cast<int64_t>(dy) * multiplier); // away from the user raises y
    } else if (counter_ == 4) {
        third_ = packet_[3] & 0x20u;
        counter_ = 0;
    }
}

namespace {
void FinishLibrary() {}
} // namespace

GX_MODULE(TSerialMouse, "ISerialMouse|Hardware")
GX_MODULE_FINISH(FinishLibrary)
