/*
 * Polls both keys on each tick and passes a press to WinControl::BackToMain, which loads "Main";
 * without a WinControl, presses are ignored.
 */
#include "winparty/party_back_key.hpp"

#include "platform/core/engine.hpp"
#include "winparty/win_control.hpp"

namespace hh {

void PartyBackKey::OnStart() {
    if (control == nullptr) engine().log().Write("party: PartyBackKey: no WinControl; Escape does nothing");
}

void PartyBackKey::OnTick(float) {
    const Input& input = engine().input();
    if (control != nullptr && (input.GetKeyDown("Escape") || input.GetPadDown("B"))) control->BackToMain();
}

}  // namespace hh
