// The page around the game: its buttons, the replay file to watch, the
// replay and the animated picture to save, the online game (hosted or
// joined, with its connection line), the help, what it says over the
// picture, and the line that says what is going on.

(function () {
  const canvas = document.getElementById('game');
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const fullScreenHint = document.getElementById('fullscreen-hint');
  const ask = document.getElementById('ask');
  const help = document.getElementById('help');
  const replayFile = document.getElementById('replay-file');
  const padsLine = document.getElementById('pads');
  const onlineLine = document.getElementById('online');
  const joinCode = document.getElementById('join-code');
  const relayField = document.getElementById('relay');
  const leaveButton = document.getElementById('leave-online');
  const usePads = document.getElementById('use-pads');
  const SETTINGS_HEIGHT = 400;
  const ONLINE_KIND = 4;
  // The page's address: ?join=CODE joins that game at once, ?relay=ws://HOST:PORT/
  // names the relay (by default port 7401 of the page's own host).
  const address = new URLSearchParams(location.search);
  const defaultRelay = 'ws://' + (location.hostname || '127.0.0.1') + ':7401/';
  relayField.value = address.get('relay') || defaultRelay;

  let game = null;
  // What is going on: 'loading', 'failed', 'play', 'replay', 'online',
  // 'ended' (the program ended), 'replay-ended' or 'online-ended'.
  let phase = 'loading';
  let failure = '';
  let watching = '';
  let replayEnd = '';
  // A passing remark (a replay that cannot be played), shown until the next
  // thing happens.
  let remark = '';
  let pictureHeight = 0;
  let gameEnds = 0;
  let startedAt = new Date();
  let windowFocused = true;
  let asking = false;
  // How the online game's connection stands: { line, code, connection }.
  let online = null;
  // Whether the online session going on, or the last one, ever had the
  // friend: one that never started has nothing to save.
  let onlineStarted = false;

  function keyboardWithGame() {
    return windowFocused && document.activeElement === canvas;
  }

  function statusText() {
    switch (phase) {
      case 'loading':
        return 'Loading…';
      case 'failed':
        return failure;
      case 'play':
        return pictureHeight === SETTINGS_HEIGHT
          ? 'The settings screen: ↑ ↓ choose a row, ← → change it, Enter starts a game, Esc ends the program.'
          : 'Playing: Esc ends the game.';
      case 'replay':
        return 'Watching the replay ' + watching + '…';
      case 'ended':
        return 'The program has ended. Enter or New game starts it again.';
      case 'replay-ended':
        return 'The replay ' + watching + ' has ended' + replayEnd + '. Enter or New game starts a game.';
      case 'online':
        return pictureHeight === SETTINGS_HEIGHT
          ? 'Online, the settings screen: both players\' keys act on it; Enter starts a game, Esc ends it for both.'
          : 'Online: Esc ends the game.';
      case 'online-ended':
        return onlineStarted
          ? 'The online game has ended. Save the replay keeps it; Enter or New game starts a game here.'
          : 'The online game never started. Enter or New game starts a game here.';
      default:
        return '';
    }
  }

  // The status line and what the page says over the picture, from the state.
  function update() {
    const away = game !== null && !keyboardWithGame() && !asking && help.hidden;
    const lines = [];
    if (phase === 'ended') lines.push('The program has ended.', 'Press Enter, or click New game, to start it again.');
    if (phase === 'replay-ended') lines.push('The replay has ended.', 'Press Enter, or click New game, to start a game.');
    if (phase === 'online-ended') {
      const why = online ? ': ' + online.line.replace(/^ended: /, '') : '';
      lines.push((onlineStarted ? 'The online game has ended' : 'The online game never started') + why + '.');
    }
    // Nothing was played in a session that never started.
    for (const id of ['save-replay', 'save-gif']) document.getElementById(id).disabled = phase === 'online-ended' && !onlineStarted;
    if (away) lines.push('The keyboard is away from the game.', 'Click the picture to give it back.');
    notice.replaceChildren(...lines.map((line) => Object.assign(document.createElement('p'), { textContent: line })));
    notice.hidden = lines.length === 0 || asking;
    let text = remark || statusText();
    if (away && (phase === 'play' || phase === 'replay' || phase === 'online')) text += ' The keyboard is away from the game: click the picture to give it back.';
    status.textContent = text;
    showOnline();
  }

  // The link that joins the game of `code`, on this page's address.
  function joiningLink(code) {
    const link = new URL(location.pathname, location.href);
    link.searchParams.set('join', code);
    if (relayField.value !== defaultRelay) link.searchParams.set('relay', relayField.value);
    return link.href;
  }

  // The connection line: how the online game stands and, while a host waits,
  // the code and the link to give the friend, each with a Copy button (and
  // Share where the browser has it). The line is made anew only when what it
  // says changes, so that a selection in it, or a click on its link, holds.
  let onlineShown = '';
  function showOnline() {
    onlineLine.hidden = online === null;
    leaveButton.hidden = phase !== 'online';
    if (online === null) {
      onlineShown = '';
      return;
    }
    const handingOver = online.code && online.connection === 'waiting' && phase === 'online';
    const link = handingOver ? joiningLink(online.code) : '';
    const said = JSON.stringify([online.line, handingOver ? online.code : '', link]);
    if (said === onlineShown) return;
    onlineShown = said;
    const parts = [document.createTextNode(online.line.charAt(0).toUpperCase() + online.line.slice(1) + '.')];
    if (handingOver) {
      const anchor = Object.assign(document.createElement('a'), {
        href: link, id: 'join-link', target: '_blank', rel: 'noopener', textContent: link,
      });
      parts.push(document.createTextNode(' Give the friend the code '),
        Object.assign(document.createElement('b'), { id: 'session-code', textContent: online.code }), ' ',
        copyButton('copy-code', 'Copy the code', online.code, 'The code is copied'),
        document.createTextNode(', or this link: '), anchor, ' ',
        copyButton('copy-link', 'Copy the link', link, 'The link is copied'));
      if (navigator.share) {
        const share = Object.assign(document.createElement('button'), { type: 'button', id: 'share-link', textContent: 'Share…' });
        share.addEventListener('click', () => {
          navigator.share({ title: 'Kiemura', text: 'Join my game of Kiemura: the code is ' + online.code, url: link })
            .catch(() => {});
        });
        parts.push(' ', share);
      }
    }
    onlineLine.replaceChildren(...parts);
  }

  // A button that puts `text` on the clipboard and says so on the status line.
  function copyButton(id, label, text, copied) {
    const button = Object.assign(document.createElement('button'), { type: 'button', id, textContent: label });
    button.addEventListener('click', () => {
      const said = (words) => {
        remark = words;
        update();
      };
      const copy = navigator.clipboard && navigator.clipboard.writeText
        ? navigator.clipboard.writeText(text)
        : Promise.reject(new Error('no clipboard'));
      copy.then(() => said(copied + ': paste it for the friend.'),
        () => said('The browser does not let the page copy: select the text and copy it.'));
    });
    return button;
  }

  function goOnline(join) {
    remark = '';
    online = { line: join ? 'connecting' : 'asking the relay for a game', code: '', connection: 'waiting' };
    canvas.focus();
    game.online(relayField.value.trim(), join);
    update();
  }

  function hostOnline() {
    leaveFirst(() => goOnline(''));
  }

  function joinOnline() {
    const join = joinCode.value.trim();
    if (!join) {
      remark = 'Type the friend\'s session code (or HOST:PORT/CODE) to join the game.';
      update();
      joinCode.focus();
      return;
    }
    leaveFirst(() => goOnline(join));
  }

  // An online game going on is left only when the player says so.
  function leaveFirst(then) {
    if (phase !== 'online') {
      then();
      return;
    }
    askFirst('An online game is going on. Leave it?', then);
  }

  function giveKeyboardBack() {
    canvas.focus();
    update();
  }

  function play() {
    remark = '';
    canvas.focus();
    game.play();
  }

  // Whether a new game would throw away something played: a game going on,
  // or the games played since the page started this one.
  function somethingToLose() {
    return phase === 'play' && (pictureHeight !== SETTINGS_HEIGHT || gameEnds > 0);
  }

  function askFirst(question, then) {
    asking = true;
    game.standStill(true);
    document.getElementById('ask-text').textContent = question;
    ask.hidden = false;
    update();
    document.getElementById('ask-no').focus();
    const answer = (yes) => {
      asking = false;
      ask.hidden = true;
      ask.onclick = null;
      ask.onkeydown = null;
      game.standStill(false);
      canvas.focus();
      if (yes) then();
      update();
    };
    ask.onclick = (event) => {
      if (event.target.id === 'ask-yes') answer(true);
      if (event.target.id === 'ask-no') answer(false);
    };
    ask.onkeydown = (event) => {
      if (event.code === 'Escape') answer(false);
    };
  }

  function newGame() {
    if (phase === 'online') {
      leaveFirst(play);
      return;
    }
    if (!somethingToLose()) {
      play();
      return;
    }
    askFirst(pictureHeight !== SETTINGS_HEIGHT
      ? 'A game is going on. Throw it away and start the program again?'
      : 'Start the program again? The results and the replay of the games played since it started are thrown away.',
    play);
  }

  function watch(script, name) {
    const problem = game.replayProblem(script, name);
    if (problem) {
      // The game going on goes on.
      remark = name + ' cannot be played: ' + problem + '.';
      canvas.focus();
      update();
      return;
    }
    remark = '';
    watching = name;
    canvas.focus();
    game.replay(script, name);
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    canvas.focus();
  }

  // A save's name: the date and time the run started, as kiemura-2025-06-01-14.05.33.
  function savedName(extension) {
    const two = (n) => String(n).padStart(2, '0');
    const d = startedAt;
    return `kiemura-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-` +
      `${two(d.getHours())}.${two(d.getMinutes())}.${two(d.getSeconds())}.${extension}`;
  }

  function saveReplay() {
    game.snapshot(false).then((answer) => {
      download(new Blob([answer.replay], { type: 'text/plain' }), savedName('txt'));
    });
  }

  // What was played since the page started the game, as the replay has it,
  // made into an animated GIF in the page.
  function saveAnimatedPicture() {
    game.snapshot(false).then((answer) => {
      try {
        download(new Blob([game.gifOfReplay(answer.replay)], { type: 'image/gif' }), savedName('gif'));
      } catch (error) {
        remark = 'Cannot make the animated picture: ' + error.message;
        update();
      }
    });
  }

  function openHelp() {
    help.hidden = false;
    if (game) game.standStill(true);
    help.scrollTop = 0;
    // The help opens at its top; Esc or the button at its end closes it.
    document.getElementById('help-close').focus({ preventScroll: true });
  }

  function closeHelp() {
    help.hidden = true;
    if (game) game.standStill(false);
    giveKeyboardBack();
  }

  // Full screen keeps Esc for the game where the browser lets a page lock
  // it (holding Esc still leaves full screen there); F11 leaves it too.
  function onFullScreenChange() {
    const full = document.fullscreenElement === screen;
    if (full && navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(['Escape']).catch(() => {});
    } else if (!full && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
    fullScreenHint.hidden = !full;
    if (full) setTimeout(() => { fullScreenHint.hidden = true; }, 4000);
  }

  function loaded(module) {
    game = module.kiemura;
    game.attach(canvas, screen);
    game.on('run-started', (run) => {
      startedAt = run.startedAt;
      gameEnds = 0;
      phase = game.running() === 'play' ? 'play' : game.running() === 'online' ? 'online' : 'replay';
      if (phase !== 'online') online = null;
      onlineStarted = false;
      watching = run.name;
      update();
    });
    game.on('run-ended', (result) => {
      // Another run was asked for: it says what it is when it starts.
      if (result.outcome === 'stopped') return;
      if (result.kind === ONLINE_KIND) {
        phase = 'online-ended';
        online = { line: result.outcome === 'error' ? 'ended: ' + result.message : result.message, code: '', connection: 'ended' };
      } else if (result.outcome === 'error') {
        remark = result.name + ' cannot be played: ' + result.message + '.';
        replayEnd = '';
        phase = 'replay-ended';
      } else if (result.kind === 1) {
        phase = 'ended';
      } else {
        replayEnd = /^program ended/.test(result.message)
          ? ' with its program (Esc on the settings screen)'
          : ' where it stops';
        phase = 'replay-ended';
      }
      update();
    });
    game.on('game-ended', () => {
      gameEnds += 1;
    });
    game.on('pads', showPads);
    game.on('pads-listening', () => showPads([]));
    usePads.addEventListener('click', () => game.listenForPads());
    showPads([]);
    game.on('online', (status) => {
      online = status;
      if (status.connection === 'connected') onlineStarted = true;
      update();
    });
    game.on('picture', (height) => {
      if (height === pictureHeight) return;
      pictureHeight = height;
      remark = '';
      showTouchKeys();
      update();
    });
    document.getElementById('fullscreen').addEventListener('click', () => {
      game.toggleFullScreen();
      canvas.focus();
    });
    document.addEventListener('fullscreenchange', onFullScreenChange);
    document.getElementById('new-game').addEventListener('click', newGame);
    document.getElementById('watch-replay').addEventListener('click', () => replayFile.click());
    document.getElementById('save-replay').addEventListener('click', saveReplay);
    document.getElementById('save-gif').addEventListener('click', saveAnimatedPicture);
    document.getElementById('host-online').addEventListener('click', hostOnline);
    document.getElementById('join-online').addEventListener('click', joinOnline);
    joinCode.addEventListener('keydown', (event) => {
      if (event.code === 'Enter' || event.code === 'NumpadEnter') joinOnline();
    });
    leaveButton.addEventListener('click', () => {
      game.leave();
      canvas.focus();
    });
    replayFile.addEventListener('change', () => {
      const file = replayFile.files[0];
      replayFile.value = '';
      if (file) file.text().then((text) => watch(text, file.name));
    });
    canvas.addEventListener('keydown', (event) => {
      const over = phase === 'ended' || phase === 'replay-ended' || phase === 'online-ended';
      if (over && (event.code === 'Enter' || event.code === 'NumpadEnter') && !event.repeat) play();
    });
    if (address.get('join')) {
      joinCode.value = address.get('join');
      goOnline(address.get('join'));
    } else {
      play();
    }
    return game;
  }

  // The line that says which gamepad plays for which player, or, while the
  // page listens for pads and has none, how one comes to play.
  function showPads(playing) {
    const named = (pad) => (pad.name ? '“' + pad.name + '”' : 'number ' + (pad.index + 1));
    padsLine.textContent = playing.length
      ? playing.map((pad, i) => (i === 0 ? 'Gamepad ' : 'gamepad ') + named(pad) + ' plays for player ' + pad.player)
        .join('; ') + '.'
      : 'Press a button of the gamepad to play with it.';
    padsLine.hidden = playing.length === 0 && !(game && game.listeningForPads());
    usePads.hidden = !game || game.listeningForPads();
  }

  // Why the game cannot start, in words.
  function cannotStart(error) {
    phase = 'failed';
    if (typeof WebAssembly !== 'object') {
      failure = 'The game cannot start: this browser does not run WebAssembly. Try a current browser.';
    } else if (typeof createKiemura !== 'function') {
      failure = 'The game cannot start: its program (kiemura.js) did not load. Reload the page to try again.';
    } else {
      failure = 'The game cannot start: its WebAssembly (kiemura.wasm) did not load or run. ' +
        'Reload the page to try again, or try a current browser.';
    }
    console.warn('Kiemura cannot start:', error);
    update();
  }

  // A click anywhere on the game's area keeps the keyboard with the game;
  // the buttons still work, without taking it. A button gives it back only
  // once its click has found it (before it acts, which may take the
  // keyboard elsewhere), not at the press: coming back shortens the status
  // line, which moves the buttons, and a button that moved away from under
  // the pointer between press and release would not hear its click.
  const main = document.querySelector('main');
  // Text of the connection line (the code, the link) can be selected.
  const keepsKeyboard = (event) =>
    !asking && game && event.target.tagName !== 'INPUT' && event.target.tagName !== 'A' &&
    (event.target.closest('button') || !event.target.closest('#online'));
  main.addEventListener('mousedown', (event) => {
    if (!keepsKeyboard(event)) return;
    event.preventDefault();
    if (!event.target.closest('button')) giveKeyboardBack();
  });
  main.addEventListener('click', (event) => {
    if (keepsKeyboard(event) && event.target.closest('button')) giveKeyboardBack();
  }, true);
  canvas.addEventListener('focus', update);
  canvas.addEventListener('blur', update);
  window.addEventListener('focus', () => {
    windowFocused = true;
    update();
  });
  window.addEventListener('blur', () => {
    windowFocused = false;
    update();
  });
  document.getElementById('help-open').addEventListener('click', openHelp);
  document.getElementById('help-close').addEventListener('click', closeHelp);
  document.getElementById('help-close-top').addEventListener('click', closeHelp);
  help.addEventListener('keydown', (event) => {
    if (event.code === 'Escape') closeHelp();
  });
  const touchOnly = matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  document.getElementById('touch-only').hidden = !touchOnly;
  const touch = document.getElementById('touch');
  touch.hidden = !matchMedia('(any-pointer: coarse)').matches;

  // The on-screen keys: each held while a finger (or the pointer) is on
  // it, any number at once; the settings screen's keys there, the
  // players' in a game.
  function showTouchKeys() {
    const inGame = pictureHeight > SETTINGS_HEIGHT;
    document.getElementById('touch-settings').hidden = inGame;
    document.getElementById('touch-player1').hidden = !inGame;
    document.getElementById('touch-player2').hidden = !inGame;
  }
  const pressedBy = new Map();
  touch.addEventListener('pointerdown', (event) => {
    const key = event.target.closest('[data-key]');
    if (!key || !game) return;
    event.preventDefault();
    key.setPointerCapture?.(event.pointerId);
    pressedBy.set(event.pointerId, key.dataset.key);
    if (document.activeElement !== canvas) canvas.focus();
    game.touchKey(key.dataset.key, true);
  });
  const letGo = (event) => {
    const code = pressedBy.get(event.pointerId);
    if (code === undefined) return;
    pressedBy.delete(event.pointerId);
    game.touchKey(code, false);
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) touch.addEventListener(type, letGo);
  touch.addEventListener('contextmenu', (event) => event.preventDefault());
  showTouchKeys();

  const ready = typeof createKiemura === 'function'
    ? createKiemura().then(loaded)
    : Promise.reject(new Error('kiemura.js did not load'));
  ready.catch(cannotStart);

  // The browser host's test hook, for the end-to-end tests.
  window.kiemuraTest = {
    ready: ready.then(() => true),
    runFast: (script, name) => ready.then((g) => g.testHook.runFast(script, name)),
    snapshot: () => ready.then((g) => g.testHook.snapshot()),
    state: () => (game ? game.testHook.state() : null),
    gameEnds: () => (game ? game.testHook.gameEnds() : []),
    lastRun: () => (game ? game.testHook.lastRun() : null),
    checkpoints: () => (game ? game.testHook.checkpoints() : []),
    online: () => (game ? game.testHook.online() : null),
    counts: () => (game ? game.testHook.counts() : null),
    shown: () => (game ? game.testHook.shown() : null),
  };
})();
