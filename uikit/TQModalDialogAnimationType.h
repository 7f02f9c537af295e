#pragma once
// The show and close animations of the modal dialogs, by number: TQModalDialog knows 1 and
// 2, TQModalDialogEx 1 to 10. Another number shows no content and, closing, plays nothing.
enum TQModalDialogAnimationType : int {
  TQModalDialogAnimationTypeBounce = 1,     // pop in with an overshoot; out by growing then shrinking
  TQModalDialogAnimationTypeBackEase = 2,   // grow in with a back ease; out with a back ease
  TQModalDialogAnimationTypeSoftPop = 3,    // a little larger, then settled
  TQModalDialogAnimationTypeGrow = 4,       // from nothing
  TQModalDialogAnimationTypeShrinkIn = 5,   // from 1.5 times
  TQModalDialogAnimationTypeFromTop = 6,    // drops in from the top, leaves upwards
  TQModalDialogAnimationTypeFromBottom = 7, // rises from the bottom, leaves downwards
  TQModalDialogAnimationTypeSquash = 8,     // unfolds from a flat strip
  TQModalDialogAnimationTypeSlide = 9,      // slides in from the right, out to the left
  TQModalDialogAnimationTypeNone = 10,      // at once
};
