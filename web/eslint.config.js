// The linter's rules for the page's modules and their unit tests: the
// recommended ones, with the browser's globals for the page and node's for
// the tests. Layout is prettier's (package.json's format scripts).
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['site/**/*.js'],
    languageOptions: {globals: globals.browser},
  },
  {
    files: ['tests/unit/**/*.js', 'eslint.config.js'],
    languageOptions: {globals: globals.node},
  },
  {
    rules: {
      eqeqeq: 'error',
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
];
