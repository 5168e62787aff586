// Runs inside the program's generated script: gives the canvas the keyboard, keeps the
// page's title, counts the program's frames and reports the exit status main really ends
// with.

Module.preRun = (Module.preRun || []).concat(function () {
  // Keys reach the program only while the canvas has the focus, not from anywhere on the
  // page (SDL listens on the whole window otherwise).
  ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = "#canvas";
});

// SDL gives the page the window's title, which is empty: the page keeps its own, which is
// what a tab, a bookmark and a screen reader name it by.
_emscripten_set_window_title = function () {};

// Every al_flip_display ends in exactly one eglSwapBuffers, so counting those counts the
// program's own frames, whatever the browser's refresh does. The first is marked in the
// page's performance timeline, where it can be measured from the navigation.
Module.frames = 0;
(function () {
  var swapBuffers = _eglSwapBuffers;
  _eglSwapBuffers = function () {
    Module.frames += 1;
    if (Module.frames === 1) performance.mark("first frame");
    if (Module.onFrame) Module.onFrame(Module.frames);
    return swapBuffers.apply(null, arguments);
  };
})();

// Emscripten's own start cannot tell the status: with ASYNCIFY it takes main's value at
// the first sleep (always 0) and drops what main returns later, and with EXIT_RUNTIME
// Allegro's exit handler waits forever on a thread that never ran. So the runtime does not
// start main (INVOKE_RUN=0); it is called here as an asynchronous export, whose promise
// settles with what main returns or with the status exit() was called with. The runtime
// stays alive afterwards (no EXIT_RUNTIME), so Allegro's exit handler never runs.
Module.onRuntimeInitialized = function () {
  new Promise(function (resolve) {
    resolve(ccall("main", "number", [], [], { async: true }));
  }).then(
    function (status) {
      if (Module.onProgramEnd) Module.onProgramEnd(status, null);
    },
    function (error) {
      if (!Module.onProgramEnd) return;
      if (error instanceof ExitStatus) Module.onProgramEnd(error.status, null);
      else Module.onProgramEnd(null, error);
    }
  );
};
