#pragma once
// The number every scene of the game is known by. Stored, passed and compared as a plain
// integer: scene data, the hub's game table and the result dialog all carry it as an int.
enum GameNumber : int {
  kGameNumberP001 = 1,    // ticket booth
  kGameNumberP00101 = 2,  // ticket booth, valuables
  kGameNumberP002 = 3,    // roller coaster, car choice
  kGameNumberP00201 = 4,  // roller coaster, the ride (answers 3 as its own number)
  kGameNumberP003 = 5,    // bumper cars
  kGameNumberP004 = 6,    // ferris wheel, boarding
  kGameNumberP0041 = 7,   // ferris wheel, night rhythm game
  kGameNumberP005 = 8,    // carousel, decoration
  kGameNumberP0051 = 9,   // carousel, seating
  kGameNumberP0052 = 10,  // carousel, music box
  kGameNumberP006 = 11,   // shooting gallery
  kGameNumberP007 = 12,   // cleaning machine
  kGameNumberP008 = 13,   // bubble blowing
  kGameNumberP009 = 14,   // toy train
  kGameNumberP010 = 15,   // popcorn stand, pot filling
  kGameNumberP0102 = 16,  // popcorn stand, machine
  kGameNumberP0103 = 17,  // popcorn stand, picking
  kGameNumberP0104 = 18,  // popcorn stand, swiping
  kGameNumberP011 = 19,   // claw crane
  kGameNumberP012 = 20,   // go-kart race
  kGameNumberP013 = 21,   // lost and found
  kGameNumberP014 = 22,   // wipeout course
  kGameNumberP015 = 23,   // wild-water ride
  kGameNumberP016 = 24,   // dress-up
  kGameNumberP031 = 25,   // park hub
  kGameNumberP032 = 26,   // toy stage
  kGameNumberP033 = 27,   // achievements: a name, never a scene
  kGameNumberP041 = 28,   // home
};
