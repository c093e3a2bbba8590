// The browser host's side in the page. Module.kiemuraPage is what the host
// reaches from inside (page_library.js): the keys and gamepads, the runs and
// questions waiting, the canvas, and the reports it sends back.
// Module.kiemura is what the page uses: it attaches the canvas, asks for
// runs, and listens.

Module.kiemuraPage = (function () {
  const PLAY = 1;
  const ONLINE = 4;
  const KEY_DOWN = 1;
  const KEY_UP = 2;
  const FOCUS_LOST = 3;
  const PADS = 4;
  // The axes handed over of each gamepad (page.cpp's padAxisCount).
  const PAD_AXES = 4;
  const WIDTH = 640;
  const FULL_SCREEN_KEY = 'F11';
  // Keys whose browser default (scrolling, activating a button) would get
  // in the game's way while the canvas has the keyboard.
  const KEPT_KEYS = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Enter', 'NumpadEnter',
    'Escape', 'Backspace', 'PageUp', 'PageDown', 'Home', 'End',
  ]);

  const keys = [];
  const runs = [];
  const questions = [];
  const asked = [];
  const listeners = {
    'run-started': [], 'run-ended': [], 'game-ended': [], picture: [], pads: [], 'pads-listening': [], online: [],
  };
  // The online game's WebSocket and what it did that the host has not taken
  // yet; the player's wish to leave that game.
  let socket = null;
  const socketEvents = [];
  let leaving = false;
  // The keys down as the game has been told, by KeyboardEvent.code.
  const held = new Set();
  let hidden = typeof document !== 'undefined' && document.hidden;
  let windowFocused = true;
  // The last gamepad reading handed over, as text: a reading is handed
  // over only when it differs (the host makes keys of the changes alone),
  // and one with no pad only after one with some, so that the host hears
  // the pads are gone.
  const NO_PADS = '[]';
  let padsHandedOver = NO_PADS;
  let takenPads = [];
  // The animation frame at which the gamepads are read next (0: none asked
  // for): they are read at every frame only while the browser has a pad.
  let padFrame = 0;
  // A page that listens for gamepads, or once reads them, has the browser
  // poll its pads for as long as it is open, which costs the machine a few
  // points of a core even with none there. So the page listens only for a
  // player who plays with one: from the start where this browser has had a
  // pad on the page before (remembered), else once the player asks to
  // (listenForPads, the page's Play with a gamepad button).
  const PADS_REMEMBERED = 'kiemura.gamepads';
  let listeningForPads = false;
  // The host waiting for the page (waitForPage): what resumes it, and the
  // timer that resumes it when nothing comes first.
  let resumeHost = null;
  let resumeTimer = 0;
  // The page has asked the game to stand still (a question or the help
  // over it): it does, as while the page is hidden.
  let standingStill = false;
  let taken = null;
  let current = null;
  let lastResult = null;
  // The canvas shows the picture in the sharp look: its own pixels are the
  // picture's repeated by the smallest whole factor at or above the size
  // it is shown at on the display, across and down, and the browser
  // shrinks that smoothly, so no edge is ever stretched, only narrowed.
  // The picture itself, pixel for pixel, is kept in a canvas of its own.
  let canvas = null;
  let context = null;
  let picture = null;
  let pictureContext = null;
  let image = null;
  let screen = null;
  let factor = 1;
  // The canvas's size on the display, in display pixels (0 until known).
  let shownSize = { width: 0, height: 0 };
  // The pictures drawn, and their rows, for the figures.
  const shown = { frames: 0, rows: 0 };

  function emit(name, detail) {
    for (const listener of listeners[name]) listener(detail);
  }

  // Something came for the host: a host waiting for the page goes on.
  function wakeHost() {
    if (!resumeHost) return;
    const resume = resumeHost;
    resumeHost = null;
    clearTimeout(resumeTimer);
    resume();
  }

  // Whether the host has something to take: keys, a run, a question, a
  // wish to leave.
  function somethingWaiting() {
    return keys.length > 0 || runs.length > 0 || questions.length > 0 || leaving;
  }

  // The host waits until something comes for it, or `milliseconds` have
  // passed: `resume` goes on with it.
  function waitForPage(milliseconds, resume) {
    if (somethingWaiting()) {
      resume();
      return;
    }
    resumeHost = resume;
    resumeTimer = setTimeout(wakeHost, milliseconds);
  }

  function queueKey(kind, code, pads) {
    // Keys reach only a game played at the keyboard; a replay plays its own.
    if (current && (current.kind === PLAY || current.kind === ONLINE)) {
      keys.push({ kind, code, pads, time: performance.now() });
      wakeHost();
    }
  }

  // The game hears the gamepads only while it has the keyboard.
  function gameHasKeyboard() {
    return canvas !== null && document.activeElement === canvas && windowFocused && !hidden && !standingStill;
  }

  // Every gamepad of the standard layout as it stands, its buttons and axes
  // as they are (the host makes keys of them), but the one that has just
  // gone (`goneIndex`); the one the browser says changed first, first.
  function readPads(goneIndex) {
    const pads = [];
    const found = Array.from(navigator.getGamepads ? navigator.getGamepads() : [])
      .filter((pad) => pad)
      .sort((a, b) => (a.timestamp || 0) - (b.timestamp || 0) || a.index - b.index);
    for (const pad of found) {
      if (pad.mapping !== 'standard' || pad.index === goneIndex) continue;
      let buttons = 0;
      pad.buttons.slice(0, 32).forEach((button, i) => {
        if (button.pressed) buttons |= 1 << i;
      });
      const axes = [];
      for (let i = 0; i < PAD_AXES; ++i) axes.push(Number(pad.axes[i]) || 0);
      pads.push({ index: pad.index, connected: pad.connected, buttons, axes });
    }
    return pads;
  }

  function handOverPads(goneIndex) {
    if (!gameHasKeyboard()) return;
    const pads = readPads(goneIndex);
    const reading = JSON.stringify(pads);
    if (reading === padsHandedOver) return;
    padsHandedOver = reading;
    queueKey(PADS, '', pads);
  }

  function anyPad() {
    const found = navigator.getGamepads ? navigator.getGamepads() : [];
    return Array.from(found).some((pad) => pad);
  }

  // While the browser has a gamepad, the pads are read at every animation
  // frame; with none, no frame is asked for.
  function readPadsEachFrame() {
    padFrame = 0;
    handOverPads(-1);
    if (anyPad()) padFrame = requestAnimationFrame(readPadsEachFrame);
  }

  function readPadsFromNextFrame() {
    if (!padFrame) padFrame = requestAnimationFrame(readPadsEachFrame);
  }

  function padsRemembered() {
    try {
      return localStorage.getItem(PADS_REMEMBERED) === 'yes';
    } catch (error) {
      return false;  // no storage for the page: it asks again
    }
  }

  function rememberPads() {
    try {
      localStorage.setItem(PADS_REMEMBERED, 'yes');
    } catch (error) {
      // no storage for the page: it asks again at the next visit
    }
  }

  function padCame() {
    rememberPads();
    readPadsFromNextFrame();
  }

  function listenForPads() {
    if (listeningForPads) return;
    listeningForPads = true;
    window.addEventListener('gamepadconnected', padCame);
    window.addEventListener('gamepaddisconnected', (event) => handOverPads(event.gamepad.index));
    if (anyPad()) padCame();
    emit('pads-listening', true);
  }

  function loseFocus() {
    held.clear();
    // What the pads hold counts anew once the game has the keyboard again.
    padsHandedOver = NO_PADS;
    queueKey(FOCUS_LOST, '');
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen) {
      screen.requestFullscreen();
    }
  }

  function onKey(event, kind) {
    if (event.code === FULL_SCREEN_KEY) {
      // The page keeps this key for itself, as the desktop window does.
      event.preventDefault();
      if (kind === KEY_DOWN && !event.repeat) toggleFullScreen();
      return;
    }
    if (KEPT_KEYS.has(event.code)) event.preventDefault();
    // The emulated keyboard repeats a held key by itself, so the browser's
    // repeats are dropped; but a key still held when the keyboard comes
    // back to the game goes down with its first repeat.
    if (kind === KEY_DOWN) {
      if (held.has(event.code)) return;
      held.add(event.code);
    } else if (!held.delete(event.code)) {
      return;
    }
    queueKey(kind, event.code);
  }

  // A key of the page's on-screen keys, down or up: the same path as the
  // keyboard's, so the game sees one keyboard.
  function touchKey(code, down) {
    if (down) {
      if (held.has(code)) return;
      held.add(code);
    } else if (!held.delete(code)) {
      return;
    }
    queueKey(down ? KEY_DOWN : KEY_UP, code);
  }

  // The picture's rows first to last - 1 repeated into the canvas.
  function enlarge(first, last) {
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, first, WIDTH, last - first, 0, first * factor, WIDTH * factor, (last - first) * factor);
  }

  // The smallest whole factor at which a picture `height` rows high covers
  // the canvas's place on the display, across and down: the 400-row
  // picture fills the same 4:3 area as the 480-row one, so it is shown
  // taller than it is wide.
  function factorFor(height) {
    const across = shownSize.width / WIDTH;
    const down = shownSize.height / height;
    return Math.max(1, Math.ceil(Math.max(across, down) - 1e-6));
  }

  // The canvas's own size for the picture at the factor for its place,
  // drawn anew when it changes.
  function fit() {
    const fitting = factorFor(picture.height);
    if (fitting === factor && canvas.width === WIDTH * factor && canvas.height === picture.height * factor) return;
    factor = fitting;
    canvas.width = WIDTH * factor;
    canvas.height = picture.height * factor;
    enlarge(0, picture.height);
  }

  function measureShownSize(entry) {
    const exact = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (exact) {
      shownSize = { width: exact.inlineSize, height: exact.blockSize };
      return;
    }
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    shownSize = { width: box.width * ratio, height: box.height * ratio };
  }

  function attach(canvasElement, screenElement) {
    canvas = canvasElement;
    screen = screenElement || canvasElement;
    context = canvas.getContext('2d', { alpha: false });
    picture = document.createElement('canvas');
    picture.width = WIDTH;
    picture.height = canvas.height;
    pictureContext = picture.getContext('2d', { alpha: false });
    if (typeof ResizeObserver !== 'undefined') {
      new ResizeObserver((entries) => {
        measureShownSize(entries[entries.length - 1]);
        fit();
      }).observe(canvas);
    }
    canvas.addEventListener('keydown', (event) => onKey(event, KEY_DOWN));
    canvas.addEventListener('keyup', (event) => onKey(event, KEY_UP));
    canvas.addEventListener('blur', loseFocus);
    window.addEventListener('blur', () => {
      windowFocused = false;
      loseFocus();
    });
    window.addEventListener('focus', () => {
      windowFocused = true;
    });
    if (padsRemembered()) listenForPads();
    document.addEventListener('visibilitychange', () => {
      hidden = document.hidden;
      if (hidden) loseFocus();
      wakeHost();
    });
  }

  function standStill(still) {
    if (still && !standingStill) loseFocus();
    standingStill = still;
    wakeHost();
  }

  function request(kind, script, name, online) {
    return new Promise((resolve) => {
      runs.push(Object.assign({ kind, script, name, resolve }, online));
      wakeHost();
    });
  }

  const SOCKET_OPENED = 1;
  const SOCKET_MESSAGE = 2;
  const SOCKET_CLOSED = 3;

  function socketEvent(kind, text) {
    socketEvents.push({ kind, text, time: performance.now() });
  }

  function socketClose() {
    const open = socket;
    socket = null;
    socketEvents.length = 0;
    if (open) open.close();
  }

  // A socket of its own for each try; what an older one does is not heard.
  function socketOpen(url) {
    socketClose();
    let ws = null;
    try {
      ws = new WebSocket(url);
    } catch (error) {
      socketEvent(SOCKET_CLOSED, 'not an address: ' + url);
      return;
    }
    socket = ws;
    let opened = false;
    ws.onopen = () => {
      opened = true;
      if (socket === ws) socketEvent(SOCKET_OPENED, '');
    };
    ws.onmessage = (event) => {
      if (socket === ws && typeof event.data === 'string') socketEvent(SOCKET_MESSAGE, event.data);
    };
    ws.onclose = () => {
      if (socket !== ws) return;
      socket = null;
      socketEvent(SOCKET_CLOSED, opened ? 'the connection was lost' : 'no connection could be made to ' + url);
    };
  }

  function leave() {
    if (current && current.kind === ONLINE) leaving = true;
    wakeHost();
  }

  function ask(withCanvas) {
    return new Promise((resolve) => {
      questions.push({ resolve, withCanvas });
      wakeHost();
    });
  }

  return {
    attach,
    request,
    ask,
    leave,
    toggleFullScreen,
    standStill,
    touchKey,
    listenForPads,
    listeningForPads() {
      return listeningForPads;
    },
    on(name, listener) {
      listeners[name].push(listener);
    },
    current() {
      return current;
    },
    lastResult() {
      return lastResult;
    },
    pictureHeight() {
      return picture ? picture.height : 0;
    },
    shown() {
      return Object.assign({ canvasWidth: canvas ? canvas.width : 0, canvasHeight: canvas ? canvas.height : 0 }, shown);
    },

    // What the host calls.
    waitForPage,
    poll() {
      return (keys.length ? 1 : 0) | (hidden || standingStill ? 2 : 0) | (runs.length ? 4 : 0) |
        (questions.length ? 8 : 0) | (leaving ? 16 : 0);
    },
    takeKey() {
      const event = keys.shift();
      if (event) takenPads = event.pads || [];
      return event;
    },
    takenPads() {
      return takenPads;
    },
    // The host's word on which pad plays for which player: the browser's
    // number of each player's pad, -1 for none.
    padsPlaying(players) {
      const found = navigator.getGamepads ? navigator.getGamepads() : [];
      const playing = [];
      players.forEach((index, i) => {
        if (index < 0) return;
        const pad = Array.from(found).find((p) => p && p.index === index);
        playing.push({ player: i + 1, index, name: pad ? pad.id : '' });
      });
      emit('pads', playing);
    },
    takeRun() {
      taken = runs.shift() || null;
      // The run's clock starts at this moment's time of day.
      if (taken) taken.startedAt = new Date();
      return taken;
    },
    // The moment the run being started or going on was taken.
    startedAt() {
      const run = taken || current;
      return run ? run.startedAt : new Date();
    },
    takeLeave() {
      const asked = leaving;
      leaving = false;
      return asked;
    },
    socketOpen,
    socketClose,
    socketSend(message) {
      if (socket && socket.readyState === WebSocket.OPEN) socket.send(message);
    },
    takeSocketEvent() {
      return socketEvents.shift();
    },
    checkpoint(line) {
      const checkpoint = JSON.parse(line);
      current.checkpoints.push(line);
      if (['esc', 'trail', 'wall'].includes(checkpoint.end)) {
        const gameEnd = { at: String(checkpoint.t), end: checkpoint.end, record: JSON.stringify(checkpoint.record) };
        current.gameEnds.push(gameEnd);
        emit('game-ended', gameEnd);
      }
    },
    onlineCounts(counts) {
      current.counts = counts;
    },
    onlineStatus(status) {
      current.online = status;
      emit('online', status);
    },
    takeQuestion() {
      const question = questions.shift();
      if (question) asked.push(question);
      return !!question;
    },
    show(rgba, height, first, last) {
      if (!context) return;
      if (picture.height !== height || !image) {
        picture.height = height;
        image = pictureContext.createImageData(WIDTH, height);
        first = 0;
        last = height;
      }
      const rowBytes = WIDTH * 4;
      image.data.set(rgba.subarray(first * rowBytes, last * rowBytes), first * rowBytes);
      pictureContext.putImageData(image, 0, 0, 0, first, WIDTH, last - first);
      // The other screen mode may need another factor for the same place.
      if (canvas.height !== height * factor || factorFor(height) !== factor) {
        factor = factorFor(height);
        canvas.width = WIDTH * factor;
        canvas.height = height * factor;
        first = 0;
        last = height;
      }
      enlarge(first, last);
      shown.frames += 1;
      shown.rows += last - first;
      emit('picture', height);
    },
    runStarted() {
      current = taken;
      taken = null;
      current.gameEnds = [];
      current.checkpoints = [];
      keys.length = 0;
      leaving = false;
      // The new run has no pads yet: it seats them at its first reading.
      padsHandedOver = NO_PADS;
      emit('run-started', current);
      emit('pads', []);
    },
    gameEnded(at, end, record) {
      const gameEnd = { at, end, record };
      current.gameEnds.push(gameEnd);
      emit('game-ended', gameEnd);
    },
    answer(answer) {
      const question = asked.shift();
      if (question.withCanvas && context) {
        answer.canvas = pictureContext.getImageData(0, 0, WIDTH, picture.height).data;
      }
      question.resolve(answer);
    },
    runEnded(outcome, message, record) {
      const run = current || taken;
      current = null;
      taken = null;
      keys.length = 0;
      socketClose();
      // An online game's record at its end is its last checkpoint line's.
      const checkpoints = run.checkpoints || [];
      if (!record && checkpoints.length) record = JSON.stringify(JSON.parse(checkpoints[checkpoints.length - 1]).record);
      const result = {
        kind: run.kind, name: run.name, outcome, message, record,
        gameEnds: run.gameEnds || [], checkpoints: run.checkpoints || [], online: run.online || null,
        counts: run.counts || null,
      };
      lastResult = result;
      emit('pads', []);
      run.resolve(result);
      emit('run-ended', result);
    },
  };
})();

// What the page uses.
Module.kiemura = (function (page) {
  const PLAY = 1;
  const REPLAY = 2;
  const FAST = 3;
  const ONLINE = 4;
  const KINDS = ['', 'play', 'replay', 'fast', 'online'];
  return {
    // Takes the keyboard of the canvas and shows the game in it; `screen`
    // is the element that goes full-screen (the canvas when not given).
    attach: (canvas, screen) => page.attach(canvas, screen),
    // A game at the keyboard, a replay at real pace: each promise resolves
    // when that run ends, with how it ended and the game ends it saw.
    play: () => page.request(PLAY, '', ''),
    replay: (script, name) => page.request(REPLAY, script, name),
    // A two-player game with a friend elsewhere, through the relay at
    // `relay` (ws://HOST:PORT/): hosted when `join` is empty, else joining
    // the game of that code, or straight the game at HOST:PORT/CODE. The
    // promise resolves when the session ends.
    online: (relay, join) => page.request(ONLINE, '', 'online', { relay, join: join || '' }),
    // Ends the online game going on; the friend is told.
    leave: () => page.leave(),
    toggleFullScreen: () => page.toggleFullScreen(),
    // A key of the page's on-screen keys (a KeyboardEvent.code) goes down
    // or up, as the keyboard's do.
    touchKey: (code, down) => page.touchKey(code, !!down),
    // The page hears gamepads from now on (and from the start of later
    // visits, once a pad was heard); whether it does.
    listenForPads: () => page.listenForPads(),
    listeningForPads: () => page.listeningForPads(),
    // Stands the game still while the page asks or shows something over
    // it (held keys go up); false lets it go on from where it stood.
    standStill: (still) => page.standStill(!!still),
    // When the run going on, or the last one, started: a Date.
    startedAt: () => page.startedAt(),
    // Why a replay script cannot be played, or '' when it can.
    replayProblem(script, name) {
      const scriptSize = lengthBytesUTF8(script) + 1;
      const text = _malloc(scriptSize);
      stringToUTF8(script, text, scriptSize);
      const nameSize = lengthBytesUTF8(name) + 1;
      const file = _malloc(nameSize);
      stringToUTF8(name, file, nameSize);
      const problem = UTF8ToString(_kiemura_replay_problem(text, file));
      _free(text);
      _free(file);
      return problem;
    },
    // The state between two steps: the replay so far, the record, the
    // screen's text and colour indices (and the canvas's pixels if asked).
    snapshot: (withCanvas) => page.ask(!!withCanvas),
    // The animated GIF of a replay script's whole run, made here by the
    // simulator's own run and encoder: a Uint8Array. Throws an Error that
    // says why when it cannot be made.
    gifOfReplay(script) {
      const size = lengthBytesUTF8(script) + 1;
      const text = _malloc(size);
      stringToUTF8(script, text, size);
      const length = _kiemura_gif_of_replay(text);
      _free(text);
      const data = _kiemura_gif_data();
      if (length < 0) throw new Error(UTF8ToString(data));
      return HEAPU8.slice(data, data + length);
    },
    // 'run-started', 'run-ended', 'game-ended', 'picture', 'pads' (which
    // gamepad plays for which player: [{ player, index, name }]),
    // 'pads-listening' (the page hears gamepads from now on), 'online'
    // (how the online game's connection stands: { line, code, connection }).
    on: (name, listener) => page.on(name, listener),
    // The kind of run going on ('play', 'replay', 'fast'), or null.
    running() {
      const run = page.current();
      return run ? KINDS[run.kind] : null;
    },

    // For tests: a replay as fast as it goes, and what the page shows.
    testHook: {
      runFast: (script, name) => page.request(FAST, script, name || 'replay'),
      snapshot: () => page.ask(true),
      state() {
        const run = page.current();
        return {
          running: run ? KINDS[run.kind] : null,
          pictureHeight: page.pictureHeight(),
          gameEnds: run ? run.gameEnds.length : 0,
        };
      },
      // The game ends of the run going on: { at, end, record } each.
      gameEnds() {
        const run = page.current();
        return run ? run.gameEnds : [];
      },
      // The online game's checkpoint lines so far, and how its connection stands.
      checkpoints() {
        const run = page.current();
        return run ? run.checkpoints : [];
      },
      online() {
        const run = page.current();
        return run ? run.online || null : null;
      },
      // What the online game going on has cost so far (the host's onlineCounts).
      counts() {
        const run = page.current();
        return run ? run.counts || null : null;
      },
      // How the last run that ended went: outcome, message, record, game
      // ends (and an online game's checkpoint lines and last status).
      lastRun: () => page.lastResult(),
      // The pictures drawn so far and their rows in all, and the canvas's
      // own size: { frames, rows, canvasWidth, canvasHeight }.
      shown: () => page.shown(),
    },
  };
})(Module.kiemuraPage);
