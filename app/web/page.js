// Runs before the game's module in the page: keeps the saves in IndexedDB, sends the game's
// log lines to the matching console level, wakes the sound on the first press and tells the
// player when the graphics were lost.
(function () {
  // The game's lines start with their level ("[error] ...").
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (line.startsWith('[error]')) {
      console.error(line);
    } else if (line.startsWith('[warning]')) {
      console.warn(line);
    } else {
      console.log(line);
    }
  };

  // Mounts the IndexedDB folder, reads it in, then starts the game. Every change under it is
  // written back to IndexedDB soon after (one write for the changes of one moment), and again
  // when the page is hidden or left.
  Module.highriseMountSaves = function (dir) {
    let writing = false;
    let again = false;
    let soon = false;
    let stored = [];  // called once what is in the folder now is in IndexedDB
    const persist = function (done) {
      if (done) {
        stored.push(done);
      }
      if (writing) {
        again = true;
        return;
      }
      writing = true;
      FS.syncfs(false, function (error) {
        writing = false;
        if (error) {
          console.warn('[warning] the progress could not be stored in the browser: ' + error);
        }
        if (again) {
          again = false;
          persist();
          return;
        }
        const waiting = stored;
        stored = [];
        waiting.forEach(function (f) { f(); });
      });
    };
    const changed = function () {
      if (!soon) {
        soon = true;
        setTimeout(function () { soon = false; persist(); }, 0);
      }
    };
    const under = function (path) {
      return typeof path === 'string' && (path === dir || path.startsWith(dir + '/'));
    };
    const watch = function (name, pathOf) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(FS, arguments);
        if (under(pathOf.apply(null, arguments))) {
          changed();
        }
        return result;
      };
    };
    const streamPath = function (stream) { return stream && stream.path; };
    const fdPath = function (fd) {
      const stream = FS.getStream(fd);
      return stream && stream.path;
    };
    const watchChanges = function () {
      watch('write', streamPath);
      watch('ftruncate', fdPath);
      watch('truncate', function (path) { return path; });
      watch('unlink', function (path) { return path; });
      watch('rmdir', function (path) { return path; });
      watch('mkdir', function (path) { return path; });
      watch('rename', function (from) { return from; });
    };

    const leaving = function (done) {
      if (Module._hr_web_flush) {
        Module._hr_web_flush();
      }
      persist(done);
    };
    // The game's pictures are gone with its WebGL context: it can draw again only in a fresh
    // page. The file work still queued is done and stored first.
    Module.onContextRestored = function () {
      say('Reloading…');
      leaving(function () { location.reload(); });
    };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') {
        leaving();
      }
    });
    window.addEventListener('pagehide', function () { leaving(); });

    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('[warning] the saved progress could not be read: ' + error);
      }
      watchChanges();
      Module._hr_web_start(error ? 0 : 1);
    });
  };

  const say = function (text) {
    const status = document.getElementById('status');
    if (status) {
      status.textContent = text;
      status.hidden = false;
    }
  };
  // The browser took the game's WebGL context away (a GPU reset, say): the game stands still
  // and says so instead of leaving its last picture up; onContextRestored reloads the page.
  Module.onContextLost = function () {
    say('The browser reset the graphics. The game is paused until it can draw again…');
  };

  // Browsers start sound only after a press; emscripten's OpenAL listens for the first
  // mousedown, which a touch screen may not count as one.
  const wake = function () {
    if (typeof AL === 'undefined' || !AL.contexts) {
      return;
    }
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') {
        context.audioCtx.resume();
      }
    }
  };
  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    window.addEventListener(type, wake, true);
  });
})();
