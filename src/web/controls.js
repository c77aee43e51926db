// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The controls of the console's modes, which stand in one place under the session: the line
// while the program runs, Continue at the pause, the end's buttons. A mode shows its own, and its
// control takes the focus, where the focus goes by itself.

const LEAVING_TIME = 1000; // ms

// With a keyboard and a mouse the line and the buttons take the focus by themselves; on a touch
// screen nothing does, so that no on-screen keyboard appears unasked.
function keyboardFirst() {
  return !matchMedia("(pointer: coarse)").matches;
}

// The focus, where it goes by itself; the transcript scrolls.
export function focusOn(element) {
  if (keyboardFirst()) {
    element.focus({ preventScroll: true });
  }
}

// controlsOf: the controls of each mode, by its name; modeNow(): the mode that the console is in.
export function modeControls(controlsOf, modeNow) {
  let leaving; // the timer that hides the controls of the modes left

  // A control hidden gives up the focus at once, which then goes where the page puts it, or
  // nowhere.
  function place() {
    const mode = modeNow();
    for (const [shownIn, element] of Object.entries(controlsOf)) {
      if (shownIn !== mode && element.contains(document.activeElement)) {
        document.activeElement.blur();
      }
      element.hidden = shownIn !== mode;
      element.classList.remove("leaving");
    }
  }

  // When the focus leaves a control of the mode left, a screen reader must hear of the move: that
  // control leaves the page only a moment later, and the focus moves once the change is drawn,
  // after any event of the line's caret, unless the person has put it somewhere else meanwhile.
  function show(next, control) {
    clearTimeout(leaving);
    if (!keyboardFirst()) {
      place();
      return;
    }
    const from = document.activeElement;
    const moving = Object.values(controlsOf).some((element) => element.contains(from));
    for (const [shownIn, element] of Object.entries(controlsOf)) {
      if (shownIn === next) {
        element.hidden = false;
        element.classList.remove("leaving");
      } else if (!element.hidden) {
        element.classList.add("leaving");
      }
    }
    if (!moving) {
      focusOn(control);
    } else {
      requestAnimationFrame(() =>
        setTimeout(() => {
          if (modeNow() === next && document.activeElement === from) {
            focusOn(control);
          }
        }),
      );
    }
    leaving = setTimeout(place, LEAVING_TIME);
  }

  return { place, show };
}
