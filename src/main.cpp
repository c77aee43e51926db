// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "scan_dialogue.hpp"

// Command-line arguments are ignored.
int main() {
    return scanner::runScanDialogue();
}
