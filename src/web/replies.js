// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The replies typed in this page, oldest first, across runs and never stored: Up and Down in the
// line walk through them, newest first, as a shell does, and the line being typed comes back
// below the newest. An empty reply, or one the same as the newest, is not kept again.

const replies = [];
let recalled = 0; // which reply the line shows; replies.length for the line being typed
let draft = "";

export function remember(text) {
  if (text !== "" && text !== replies.at(-1)) {
    replies.push(text);
  }
  recalled = replies.length;
  draft = "";
}

// Up (step -1) or Down (step 1) in the field.
export function recall(field, step) {
  const next = recalled + step;
  if (next < 0 || next > replies.length) {
    return;
  }
  if (recalled === replies.length) {
    draft = field.value;
  }
  recalled = next;
  field.value = next === replies.length ? draft : replies[next];
  field.setSelectionRange(field.value.length, field.value.length);
}
